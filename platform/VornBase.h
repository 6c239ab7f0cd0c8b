// SPDX-License-Identifier: MIT
// The base library: the base class of every object of the system (reference
// count and error report) and the trim function.
#pragma once

#include <cstddef>

#include "OrvelApi.h"
#include "OrvelString.h"

// One error report, as read back by a host.
struct ORVEL_API CVornErrorInfo {
    orvel::CString strComponent;  // "VornTagDocument"
    orvel::CString strSource;     // "OrvelDocument" or "OrvelTag"
    long nLine = 0;               // line of the reporting statement
    orvel::CString strMessage;    // in the code page's message encoding
    orvel::CString strCode;       // "ECT010" to "ECT230"; empty when the report has no code
};

class ORVEL_API CVornBaseClass {
public:
    // A new object carries one reference, owned by its creator.
    CVornBaseClass() = default;
    // A copy carries its own single reference and a copy of the report.
    CVornBaseClass(const CVornBaseClass& src);
    // Copies the report; the reference count stays the object's own.
    CVornBaseClass& operator=(const CVornBaseClass& src);
    virtual ~CVornBaseClass();

    // Adds a reference; returns the new count.
    virtual unsigned long AddRef();
    // Removes a reference and destroys the object when none is left; returns the new count.
    virtual unsigned long Release();

    // Copies the last report into info: 1 when a report is held, 0 when none was ever made.
    int GetVornErrorInfo(CVornErrorInfo& info) const;

    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

protected:
    // Records a report on this object (pszCode may be null). Never raises.
    virtual void SetVornErrorInfo(const char* pszComponent, const char* pszSourceFile, long nLine,
                                  const char* pszMessage, const char* pszCode);
    // Forgets the report.
    virtual void ClearVornErrorInfo();
    // Changes with every report made on this object.
    unsigned long GetVornErrorSerial() const { return m_nErrorSerial; }

private:
    unsigned long m_nRefCount = 1;
    unsigned long m_nErrorSerial = 0;
    int m_bHasError = 0;
    CVornErrorInfo m_errorInfo;
};

// The bytes that trimming removes: space, tab, carriage return and line feed.
inline bool VornBpIsTrimByte(char c) {
    // One bit for each of the four: tab 0x09, line feed 0x0A, carriage return 0x0D, space 0x20.
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= 0x20 && ((0x100002600ull >> u) & 1) != 0;
}

enum VORNBP_TRIM_MODE { VORNBP_TRIM_LEFT = 0, VORNBP_TRIM_RIGHT = 1, VORNBP_TRIM_BOTH = 2 };

// Moves pBegin and pEnd, the ends of a text, past the space, tab, carriage
// return and line feed bytes at its left end (0), right end (1) or both (2).
inline void VornBpTrimRange(const char*& pBegin, const char*& pEnd, VORNBP_TRIM_MODE eTrimMode) {
    if (eTrimMode != VORNBP_TRIM_RIGHT) {
        while (pBegin < pEnd && VornBpIsTrimByte(*pBegin)) {
            ++pBegin;
        }
    }
    if (eTrimMode != VORNBP_TRIM_LEFT) {
        while (pEnd > pBegin && VornBpIsTrimByte(pEnd[-1])) {
            --pEnd;
        }
    }
}

// Returns a copy of pszText (null reads as empty) without the space, tab,
// carriage return and line feed bytes at its left end (0), right end (1) or both (2).
ORVEL_API orvel::CString VornBpTrimString(const char* pszText, VORNBP_TRIM_MODE eTrimMode);
// VornBpTrimBoth once an end of strText is known to need trimming.
ORVEL_API void VornBpTrimEnds(orvel::CString& strText);
// Trims strText in place at both ends, as mode 2 does. Most texts have nothing
// to trim, which their two end bytes tell.
inline void VornBpTrimBoth(orvel::CString& strText) {
    const int nLength = strText.GetLength();
    if (nLength > 0 && (VornBpIsTrimByte(strText[0]) || VornBpIsTrimByte(strText[nLength - 1]))) {
        VornBpTrimEnds(strText);
    }
}
