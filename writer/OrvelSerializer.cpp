// The markup serializer: one tag with everything below it, as lines of a file
// (indented, one tag a line) or appended to a string (one line). Names are
// copied straight from the tag store; values and attribute values are encoded
// in copies, so the stored texts never change. The pieces between two calls of
// a protected step are appended in one go.
#include <climits>
#include <cstring>
#include <optional>

#include "OrvelCopy.h"
#include "OrvelDocument1.h"
#include "OrvelExceptions.h"
#include "OrvelMessages.h"
#include "OrvelStack.h"
#include "OrvelTagData1.h"

namespace {
const int INDENT_WIDTH = 4;

// One level deeper while a child is written, also when an exception passes.
class NestingLevel {
public:
    explicit NestingLevel(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    ~NestingLevel() { --m_nDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& m_nDepth;
};

// A text of the tag store as the writer appends it: no text reads as empty.
struct StoredText {
    explicit StoredText(const char* psz) : pszText(psz == nullptr ? "" : psz) {
        const std::size_t n = std::strlen(pszText);
        if (n > static_cast<std::size_t>(INT_MAX - 1)) {
            OrvelThrowMemoryException();  // longer than any string can hold
        }
        nLength = static_cast<int>(n);
    }
    const char* pszText;
    int nLength;
};

// Room for nCount more bytes at the end of strOut; where they start.
char* ExtendBy(CString& strOut, long long nCount) {
    if (nCount > INT_MAX - 1) {
        OrvelThrowMemoryException();
    }
    return strOut.Extend(static_cast<int>(nCount));
}

char* Put(char* p, const char* pData, int nLength) {
    OrvelCopyBytes(p, pData, static_cast<std::size_t>(nLength));
    return p + nLength;
}

// Appends strText, a short text most of the time (a value, a line end).
void AppendText(CString& strOut, const CString& strText) {
    const int nLength = strText.GetLength();
    Put(ExtendBy(strOut, nLength), strText.GetString(), nLength);
}

template <int N>
char* Put(char* p, const char (&szPiece)[N]) {
    return Put(p, szPiece, N - 1);
}

// A run of spaces for the indentation of lines up to a depth of eight.
const char kIndentSpaces[] = "                                ";
const int kIndentRun = static_cast<int>(sizeof(kIndentSpaces)) - 1;

// Puts szBefore, the text and szAfter at p: markup pieces around a text.
template <int B, int A>
void PutAround(char* p, const char (&szBefore)[B], const char* pText, int nText, const char (&szAfter)[A]) {
    p = Put(p, szBefore);
    p = Put(p, pText, nText);
    Put(p, szAfter);
}

template <int B, int A>
void AppendAround(CString& strOut, const char (&szBefore)[B], const char* pText, int nText,
                  const char (&szAfter)[A]) {
    PutAround(ExtendBy(strOut, static_cast<long long>(B - 1) + nText + (A - 1)), szBefore, pText, nText,
              szAfter);
}

// Starts strLine anew as the line of a tag at depth nIndent: its indentation,
// then the pieces around the text, in one append for the usual depths.
template <int B, int A>
void StartLine(CString& strLine, int nIndent, const char (&szBefore)[B], const char* pText, int nText,
               const char (&szAfter)[A]) {
    strLine.Empty();
    const long long nWidth = static_cast<long long>(INDENT_WIDTH) * nIndent;
    if (nWidth >= 0 && nWidth <= kIndentRun) {
        char* p = ExtendBy(strLine, nWidth + (B - 1) + nText + (A - 1));
        PutAround(Put(p, kIndentSpaces, static_cast<int>(nWidth)), szBefore, pText, nText, szAfter);
    } else {
        strLine.AppendSpaces(static_cast<int>(nWidth));
        AppendAround(strLine, szBefore, pText, nText, szAfter);
    }
}

// The string that holds the copy of a value while it is encoded: the
// document's own, reused from value to value so that copies need no allocation
// of their own (the public writes let its storage go when they end), or a
// string of its own for a write nested in a derived step.
class ValueCopy {
public:
    ValueCopy(CString& strShared, bool& bSharedInUse)
        : m_pSharedInUse(bSharedInUse ? nullptr : &bSharedInUse) {
        if (m_pSharedInUse != nullptr) {
            *m_pSharedInUse = true;
            m_pStr = &strShared;
        } else {
            m_pStr = &m_strOwn.emplace();
        }
    }
    ~ValueCopy() {
        if (m_pSharedInUse != nullptr) {
            *m_pSharedInUse = false;
        }
    }
    ValueCopy(const ValueCopy&) = delete;
    ValueCopy& operator=(const ValueCopy&) = delete;

    // The copy, holding the nLength bytes of pText.
    CString& Hold(const char* pText, int nLength) {
        m_pStr->Empty();
        Put(m_pStr->Extend(nLength), pText, nLength);
        return *m_pStr;
    }

private:
    bool* m_pSharedInUse;  // null when the copy is not the shared string
    std::optional<CString> m_strOwn;
    CString* m_pStr;
};

// Appends « name="value"».
void AppendAttr(CString& strOut, const StoredText& name, const CString& strValue) {
    const int nValue = strValue.GetLength();
    char* p = ExtendBy(strOut, static_cast<long long>(name.nLength) + nValue + 4);
    p = Put(p, " ");
    p = Put(p, name.pszText, name.nLength);
    p = Put(p, "=\"");
    p = Put(p, strValue.GetString(), nValue);
    Put(p, "\"");
}
}  // namespace

// The tag being written, its record looked up once. The protected steps called
// while it is written may edit the tree through handles, which the view follows,
// or give the document a new tree (Initialize): then the tag is looked up again,
// in the new tree, as a lookup on every call would.
class COrvelDocument1::CWrittenTag {
public:
    CWrittenTag(const COrvelDocument1& doc, COrvelTagPosition pos)
        : m_doc(doc), m_pos(pos), m_nTreeSerial(doc.m_nTreeSerial), m_view(doc.m_pTagData->GetTagView(pos)) {}

    const COrvelTagData1::CTagView& operator*() {
        if (m_nTreeSerial != m_doc.m_nTreeSerial) {
            m_nTreeSerial = m_doc.m_nTreeSerial;
            m_view = m_doc.m_pTagData->GetTagView(m_pos);
        }
        return m_view;
    }
    const COrvelTagData1::CTagView* operator->() { return &**this; }

private:
    const COrvelDocument1& m_doc;
    const COrvelTagPosition m_pos;
    unsigned m_nTreeSerial;
    COrvelTagData1::CTagView m_view;
};

void COrvelDocument1::AppendAttrList(CWrittenTag& tag, CString& strOut) {
    ValueCopy copy(m_strValueCopy, m_bValueCopyInUse);
    for (int i = 0;; ++i) {
        const char* pszName = nullptr;
        const char* pszValue = nullptr;
        if (!tag->GetAttrTexts(i, pszName, pszValue)) {
            break;  // i has reached the count, read anew on every pass
        }
        const StoredText name(pszName);
        const StoredText value(pszValue);
        CString& strValue = copy.Hold(value.pszText, value.nLength);
        ReplacePredefinedEntities(strValue, 0);
        AppendAttr(strOut, name, strValue);
    }
}

void COrvelDocument1::AppendElementValue(const char* pszName, int nNameLength, const char* pszValue,
                                         CString& strOut) {
    const StoredText value(pszValue);
    const char* pBegin = value.pszText;
    const char* pEnd = pBegin + value.nLength;
    VornBpTrimRange(pBegin, pEnd, VORNBP_TRIM_BOTH);
    ValueCopy copy(m_strValueCopy, m_bValueCopyInUse);
    CString& strValue = copy.Hold(pBegin, static_cast<int>(pEnd - pBegin));
    ReplacePredefinedEntities(strValue, 0);
    const int nValue = strValue.GetLength();
    char* p = ExtendBy(strOut, static_cast<long long>(nValue) + nNameLength + 4);
    p = Put(p, ">");
    p = Put(p, strValue.GetString(), nValue);
    p = Put(p, "</");
    p = Put(p, pszName, nNameLength);
    Put(p, ">");
}

int COrvelDocument1::WriteFileData(COrvelTagPosition pos) {
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    const char* pszName = nullptr;
    const char* pszValue = nullptr;
    CWrittenTag tag(*this, pos);
    tag->GetTagTexts(eMode, pszName, pszValue);
    const StoredText name(pszName);
    CString& strLine = m_strLine;
    switch (eMode) {
        case ORVEL_TAGMODE_COMMENT:
            StartLine(strLine, m_nIndent, "<!--", name.pszText, name.nLength, "-->");
            break;
        case ORVEL_TAGMODE_CONTROL:
            StartLine(strLine, m_nIndent, "<?", name.pszText, name.nLength, "");
            AppendAttrList(tag, strLine);
            strLine.Append("?>", 2);
            break;
        case ORVEL_TAGMODE_NORMAL: {
            StartLine(strLine, m_nIndent, "<", name.pszText, name.nLength, "");
            AppendAttrList(tag, strLine);
            const int nChildren = tag->GetTagCount();
            if (nChildren > 0) {
                strLine += '>';
                AppendText(strLine, GetEndOfLineString(m_eEndOfLine));
                if (!WriteFileLineData(strLine)) {
                    return 0;
                }
                ++m_nIndent;
                for (int i = 0; i < nChildren; ++i) {
                    if (!WriteFileChild(tag->GetTagPosition(i))) {
                        return 0;
                    }
                }
                --m_nIndent;
                StartLine(strLine, m_nIndent, "</", name.pszText, name.nLength, ">");
            } else if (pszValue == nullptr || *pszValue == 0) {
                strLine.Append("/>", 2);
            } else {
                AppendElementValue(name.pszText, name.nLength, pszValue, strLine);
            }
            break;
        }
        default:
            Report(__LINE__, ORVEL_MSG_BAD_TAGMODE);
            return 0;
    }
    AppendText(strLine, GetEndOfLineString(m_eEndOfLine));
    return WriteFileLineData(strLine) ? 1 : 0;
}

int COrvelDocument1::WriteFileChild(COrvelTagPosition pos) {
    int nResult = 0;
    auto write = [&] { nResult = WriteFileData(pos); };
    const NestingLevel level(m_nWriteDepth);
    OrvelCallNested(m_nWriteDepth, write);
    return nResult;
}

int COrvelDocument1::WriteStringData(COrvelTagPosition pos, CString& strOut) {
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    const char* pszName = nullptr;
    const char* pszValue = nullptr;
    CWrittenTag tag(*this, pos);
    tag->GetTagTexts(eMode, pszName, pszValue);
    const StoredText name(pszName);
    switch (eMode) {
        case ORVEL_TAGMODE_COMMENT:
            AppendAround(strOut, "<!--", name.pszText, name.nLength, "-->");
            return 1;
        case ORVEL_TAGMODE_CONTROL:
            AppendAround(strOut, "<?", name.pszText, name.nLength, "");
            AppendAttrList(tag, strOut);
            strOut.Append("?>", 2);
            return 1;
        case ORVEL_TAGMODE_NORMAL: {
            AppendAround(strOut, "<", name.pszText, name.nLength, "");
            AppendAttrList(tag, strOut);
            const int nChildren = tag->GetTagCount();
            if (nChildren > 0) {
                strOut += '>';
                for (int i = 0; i < nChildren; ++i) {
                    if (!WriteStringChild(tag->GetTagPosition(i), strOut)) {
                        return 0;
                    }
                }
                AppendAround(strOut, "</", name.pszText, name.nLength, ">");
            } else if (pszValue == nullptr || *pszValue == 0) {
                strOut.Append("/>", 2);
            } else {
                AppendElementValue(name.pszText, name.nLength, pszValue, strOut);
            }
            return 1;
        }
        default:
            Report(__LINE__, ORVEL_MSG_BAD_TAGMODE);
            return 0;
    }
}

int COrvelDocument1::WriteStringChild(COrvelTagPosition pos, CString& strOut) {
    int nResult = 0;
    auto write = [&] { nResult = WriteStringData(pos, strOut); };
    const NestingLevel level(m_nWriteDepth);
    OrvelCallNested(m_nWriteDepth, write);
    return nResult;
}
