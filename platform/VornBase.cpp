// SPDX-License-Identifier: MIT
#include "VornBase.h"

#include <cstring>

#include "OrvelExceptions.h"
#include "OrvelMemory.h"

// Counts an object's references, holds its last error report and trims text. The Release that
// reaches zero destroys the object, returning its OrvelAlloc storage through OrvelFree.
// SetVornErrorInfo raises the flag that GetVornErrorInfo tests before copying the report out. Both
// trim functions have VornBpTrimRange narrow two pointers, then copy or cut to that range.
CVornBaseClass::CVornBaseClass(const CVornBaseClass& src)
    : m_nErrorSerial(src.m_nErrorSerial), m_bHasError(src.m_bHasError), m_errorInfo(src.m_errorInfo) {}

CVornBaseClass& CVornBaseClass::operator=(const CVornBaseClass& src) {
    if (this != &src) {
        m_errorInfo = src.m_errorInfo;
        m_bHasError = src.m_bHasError;
        m_nErrorSerial = src.m_nErrorSerial;
    }
    return *this;
}

CVornBaseClass::~CVornBaseClass() = default;

void* CVornBaseClass::operator new(std::size_t nSize) {
    return OrvelAlloc(nSize);
}
void CVornBaseClass::operator delete(void* p) noexcept {
    OrvelFree(p);
}

unsigned long CVornBaseClass::AddRef() {
    return ++m_nRefCount;
}

unsigned long CVornBaseClass::Release() {
    // Kept in a local because no member may be read after delete this.
    unsigned long nLeft = --m_nRefCount;
    if (nLeft == 0) {
        delete this;
    }
    return nLeft;
}

// With no report held, info is left untouched.
int CVornBaseClass::GetVornErrorInfo(CVornErrorInfo& info) const {
    if (!m_bHasError) {
        return 0;
    }
    info = m_errorInfo;
    return 1;
}

void CVornBaseClass::SetVornErrorInfo(const char* pszComponent, const char* pszSourceFile, long nLine,
                                      const char* pszMessage, const char* pszCode) {
    ++m_nErrorSerial;
    m_bHasError = 1;
    m_errorInfo.nLine = nLine;
    try {
        m_errorInfo.strComponent = pszComponent;
        m_errorInfo.strSource = pszSourceFile;
        m_errorInfo.strCode = pszCode;
        m_errorInfo.strMessage = pszMessage;
    } catch (CMemoryException* e) {
        // A report is made also when memory runs out; what did not fit stays empty.
        e->Delete();
        // The message is assigned last, so an earlier failure leaves the previous report's message
        // here.
        if (m_errorInfo.strMessage != pszMessage) {
            m_errorInfo.strMessage.Empty();
        }
    }
}

// The serial is not reset, so it still tells later reports apart.
void CVornBaseClass::ClearVornErrorInfo() {
    m_bHasError = 0;
    m_errorInfo = CVornErrorInfo();
}

CString VornBpTrimString(const char* pszText, VORNBP_TRIM_MODE eTrimMode) {
    if (pszText == nullptr) {
        return CString();
    }
    const char* pBegin = pszText;
    const char* pEnd = pszText + std::strlen(pszText);
    VornBpTrimRange(pBegin, pEnd, eTrimMode);
    return CString(pBegin, static_cast<int>(pEnd - pBegin));
}

void VornBpTrimEnds(CString& strText) {
    const char* pBegin = strText;
    const char* pEnd = pBegin + strText.GetLength();
    VornBpTrimRange(pBegin, pEnd, VORNBP_TRIM_BOTH);
    const int nBegin = static_cast<int>(pBegin - strText.GetString());
    // The right end goes first, while offsets from the start still hold: " ab " is cut to 3 bytes,
    // then loses 1 at the front.
    strText.Truncate(static_cast<int>(pEnd - strText.GetString()));
    strText.Delete(0, nBegin);
}
