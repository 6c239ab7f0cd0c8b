// SPDX-License-Identifier: MIT
// What the markup cannot carry back, and so is left out of the property:
// - the value of an element that has children: the writer does not write it;
// - under a double-byte code page, a text whose trimming cut its last
//   double-byte character in half (trimming takes away space bytes, also one
//   that is the second byte of a character): the lead byte left at its end then
//   takes the quote, "=" or "<" that the writer puts after it;
// - an element without attributes whose name ends in a "/" that is a character
//   of its own, written with a value or children: its start tag "<a/>" is an
//   empty-element tag. Names are written as stored; the markup cannot escape them.
#include "FuzzChecks.h"
#include "FuzzInput.h"
#include "FuzzOutcome.h"

namespace {
// The index just past the last whole character of a walk from the start; above
// the length when the last lead byte has no second byte.
std::size_t WalkEnd(const std::string& str, std::size_t* pLastStart) {
    std::size_t i = 0;
    while (i < str.size()) {
        *pLastStart = i;
        i += OrvelIsLeadByte(static_cast<unsigned char>(str[i])) ? 2 : 1;
    }
    return i;
}

bool EndsInsideCharacter(const std::string& str) {
    std::size_t nLast = 0;
    return WalkEnd(str, &nLast) > str.size();
}

bool EndsWithOwnSlash(const std::string& str) {
    std::size_t nLast = 0;
    return WalkEnd(str, &nLast) == str.size() && !str.empty() && str[nLast] == '/';
}

bool CarriedBack(const OrvelTagRecord& tag) {
    for (const auto& attr : tag.attrs) {
        if (EndsInsideCharacter(attr.first) || EndsInsideCharacter(attr.second)) {
            return false;
        }
    }
    if (tag.eMode != ORVEL_TAGMODE_NORMAL) {
        return true;
    }
    const bool bLongForm = tag.nChildren > 0 || !tag.strValue.empty();
    if (bLongForm && tag.attrs.empty() && EndsWithOwnSlash(tag.strName)) {
        return false;
    }
    return tag.nChildren > 0 || !EndsInsideCharacter(tag.strValue);
}

// The tree as the markup carries it: values of elements with children dropped.
std::vector<OrvelTagRecord> Written(std::vector<OrvelTagRecord> tree) {
    for (OrvelTagRecord& tag : tree) {
        if (tag.nChildren > 0) {
            tag.strValue.clear();
        }
    }
    return tree;
}

// A document of a derived class that replaces no step: its writes go through
// every write step, where a COrvelDocument1's own do their work themselves.
class CStepsDocument : public COrvelDocument1 {};

// Reads strText into a new document of class Document; 1 on success with the
// tree and its markup.
template <class Document>
int ReadAndWriteAs(const OrvelFuzzInput& input, const std::string& strText, std::vector<OrvelTagRecord>& tree,
                   std::string& strMarkup) {
    Document doc;
    if (!doc.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM) || !doc.ReadString(strText.c_str())) {
        return 0;
    }
    tree = OrvelSnapshotTree(doc);
    CString strOut;
    if (!doc.WriteString(strOut)) {
        return 0;
    }
    strMarkup = OrvelToStd(strOut);
    return 1;
}

int ReadAndWrite(const OrvelFuzzInput& input, const std::string& strText, std::vector<OrvelTagRecord>& tree,
                 std::string& strMarkup) {
    return ReadAndWriteAs<COrvelDocument1>(input, strText, tree, strMarkup);
}
}  // namespace

std::string OrvelCheckRoundTrip(const std::uint8_t* pData, std::size_t nSize) {
    const OrvelFuzzInput input = OrvelParseFuzzInput(pData, nSize);
    OrvelSetCodePage(input.nCodePage);
    std::vector<OrvelTagRecord> first;
    std::string strFirst;
    if (!ReadAndWrite(input, input.strText, first, strFirst)) {
        return std::string();  // not read, or not written: nothing to carry back
    }
    std::vector<OrvelTagRecord> bySteps;
    std::string strBySteps;
    if (!ReadAndWriteAs<CStepsDocument>(input, input.strText, bySteps, strBySteps) ||
        strBySteps != strFirst) {
        return "written through the steps, the markup differs: " + strFirst + " / " + strBySteps;
    }
    for (const OrvelTagRecord& tag : first) {
        if (!CarriedBack(tag)) {
            return std::string();
        }
    }
    std::vector<OrvelTagRecord> second;
    std::string strSecond;
    if (!ReadAndWrite(input, strFirst, second, strSecond)) {
        return "the written markup does not read back: " + strFirst;
    }
    std::string strDifference = OrvelCompareTrees(Written(first), second);
    if (!strDifference.empty()) {
        return "the tree read back differs: " + strDifference;
    }
    if (strSecond != strFirst) {
        return "written twice, the markup differs: " + strFirst + " / " + strSecond;
    }
    return std::string();
}
