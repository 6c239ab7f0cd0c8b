#include "DeclaredEncoding.h"

#include <cstring>

#include "InputFile.h"

namespace {
// A declaration longer than this is not looked at.
const std::size_t kHeadBytes = 4096;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

bool FindDeclaredEncoding(const char* pData, std::size_t nLength, std::string& strName) {
    const char* p = pData;
    const char* const pEnd = pData + nLength;
    while (p < pEnd && IsSpace(*p)) {
        ++p;
    }
    if (pEnd - p < 6 || std::memcmp(p, "<?xml", 5) != 0 || !IsSpace(p[5])) {
        return false;
    }
    p += 6;
    // name = 'value' or name = "value", up to the "?>".
    for (;;) {
        while (p < pEnd && IsSpace(*p)) {
            ++p;
        }
        const char* const pName = p;
        while (p < pEnd && *p != '=' && !IsSpace(*p) && *p != '?') {
            ++p;
        }
        const std::size_t nName = static_cast<std::size_t>(p - pName);
        while (p < pEnd && IsSpace(*p)) {
            ++p;
        }
        if (nName == 0 || p == pEnd || *p != '=') {
            return false;
        }
        ++p;
        while (p < pEnd && IsSpace(*p)) {
            ++p;
        }
        if (p == pEnd || (*p != '"' && *p != '\'')) {
            return false;
        }
        const char cQuote = *p++;
        const char* const pValue = p;
        while (p < pEnd && *p != cQuote) {
            ++p;
        }
        if (p == pEnd) {
            return false;
        }
        if (nName == 8 && std::memcmp(pName, "encoding", 8) == 0) {
            strName.assign(pValue, static_cast<std::size_t>(p - pValue));
            return true;
        }
        ++p;
    }
}

bool FindDeclaredEncodingOfInput(const CInputFile& file, std::string& strName) {
    char aHead[kHeadBytes];
    const long long nRead = ReadInputBytes(file, 0, aHead, sizeof(aHead));
    return nRead > 0 && FindDeclaredEncoding(aHead, static_cast<std::size_t>(nRead), strName);
}
