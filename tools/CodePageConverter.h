// Text from one code page to another, refusing what the target cannot hold:
// never a silent "?". The one place the tool converts documents (iconv here).
#pragma once

#include <cstddef>
#include <string>

class CCodePageConverter {
public:
    CCodePageConverter(int nFrom, int nTo);
    ~CCodePageConverter();
    CCodePageConverter(const CCodePageConverter&) = delete;
    CCodePageConverter& operator=(const CCodePageConverter&) = delete;

    // Whether the system converts between the two.
    bool IsOpen() const { return m_pState != nullptr; }
    // Converts n bytes at p to strOut: -1; or the offset in them of the first
    // character that is not valid in the source or has no form in the target.
    long long Convert(const char* p, std::size_t n, std::string& strOut);

private:
    void* m_pState;  // the iconv descriptor, null when it could not be opened
};
