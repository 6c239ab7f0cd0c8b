// SPDX-License-Identifier: MIT
#include "ConstructNotes.h"

#include <cstring>

namespace {
// Bytes of the input looked at before the reported offset: a control tag's
// head is looked for that far back.
const long long kBefore = 512;
const std::size_t kAfter = 16;

// The input's bytes from nFrom, as many as can be had, at most nMax.
std::string InputBytes(const CInputFile& file, long long nFrom, std::size_t nMax) {
    std::string strBytes(nMax, '\0');
    const long long nRead = ReadInputBytes(file, nFrom, &strBytes[0], nMax);
    strBytes.resize(nRead > 0 ? static_cast<std::size_t>(nRead) : 0);
    return strBytes;
}

bool StartsWith(const std::string& str, const char* pBytes, std::size_t n) {
    return str.size() >= n && std::memcmp(str.data(), pBytes, n) == 0;
}

// Wide text at the start of the input, with or without a byte order mark:
// the encoding as iconv names it (with a mark, iconv takes the byte order from it).
struct stWideForm {
    const char* pBytes;
    std::size_t nBytes;
    const char* pszEncoding;
    bool bMark;
};
const stWideForm kWideForms[] = {
    {"\0\0\xFE\xFF", 4, "UTF-32", true}, {"\xFF\xFE\0\0", 4, "UTF-32", true},
    {"\xFE\xFF", 2, "UTF-16", true},     {"\xFF\xFE", 2, "UTF-16", true},
    {"\0\0\0<", 4, "UTF-32BE", false},   {"<\0\0\0", 4, "UTF-32LE", false},
    {"\0<", 2, "UTF-16BE", false},       {"<\0", 2, "UTF-16LE", false},
};

std::string StartNote(const std::string& strStart) {
    for (const stWideForm& form : kWideForms) {
        if (StartsWith(strStart, form.pBytes, form.nBytes)) {
            return std::string("the file is ") + form.pszEncoding + " text" +
                   (form.bMark ? " (with a byte order mark)" : "") +
                   ", and tag documents are 8-bit text: convert it to UTF-8 first, as iconv -f " +
                   form.pszEncoding + " -t UTF-8 does";
        }
    }
    if (StartsWith(strStart, "\xEF\xBB\xBF", 3)) {
        return "the file begins with a byte order mark, which tag documents do not have: remove it "
               "(save the file as UTF-8 without a byte order mark)";
    }
    return std::string();
}

bool SameIgnoringCase(const char* p, const char* pszWord) {
    for (; *pszWord != 0; ++p, ++pszWord) {
        const char c = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
        if (c != *pszWord) {
            return false;
        }
    }
    return true;
}

// After "<!" where a tag must begin.
std::string DeclarationNote(const std::string& strAt) {
    if (strAt.size() >= 7 && SameIgnoringCase(strAt.data(), "DOCTYPE")) {
        return "tag documents have no document type declaration (<!DOCTYPE ...>): remove it";
    }
    if (StartsWith(strAt, "[CDATA[", 7)) {
        return "tag documents have no CDATA sections (<![CDATA[...]]>): write their text without it, "
               "with &lt; &gt; &amp; for < > &";
    }
    return std::string();
}

// Whether the head that the offset falls in opened with "<?": the last "<"
// before it, with no ">" after that "<".
bool InControlHead(const std::string& strBefore) {
    const std::size_t nLt = strBefore.rfind('<');
    return nLt != std::string::npos && nLt + 1 < strBefore.size() && strBefore[nLt + 1] == '?' &&
           strBefore.find('>', nLt) == std::string::npos;
}
}  // namespace

std::string ConstructNote(const char* pszCode, long long nOffset, const CInputFile& file) {
    if (nOffset < 8) {
        const std::string strNote = StartNote(InputBytes(file, 0, 4));
        if (!strNote.empty()) {
            return strNote;
        }
    }
    const long long nFrom = nOffset > kBefore ? nOffset - kBefore : 0;
    const std::string strBytes = InputBytes(file, nFrom, static_cast<std::size_t>(nOffset - nFrom) + kAfter);
    const std::size_t nAt = static_cast<std::size_t>(nOffset - nFrom);
    if (strBytes.size() < nAt) {
        return std::string();
    }
    const std::string strBefore = strBytes.substr(0, nAt);
    const std::string strAt = strBytes.substr(nAt);
    const bool bAfterBang = nAt >= 2 && strBefore.compare(nAt - 2, 2, "<!") == 0;
    if (std::strcmp(pszCode, "ECT160") == 0 && bAfterBang) {
        return DeclarationNote(strAt);
    }
    if (std::strcmp(pszCode, "ECT230") == 0 && InControlHead(strBefore)) {
        return "a control tag holds attributes only (<?name a=\"1\"?>), not free text: remove it, or "
               "write its text as attributes";
    }
    if (std::strcmp(pszCode, "ECT150") == 0 && nAt >= 2 && strBefore.compare(nAt - 2, 2, "--") == 0 &&
        !StartsWith(strAt, ">", 1)) {
        return "a comment may hold \"--\" only in its closing \"-->\": remove the \"--\" (or write \"- -\")";
    }
    return std::string();
}
