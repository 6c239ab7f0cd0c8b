// SPDX-License-Identifier: MIT
// The two exceptions of the platform layer. They are raised as pointers and
// the catcher gives them back with Delete(), as hosts of the original library do:
//   catch (CMemoryException* e) { char sz[1024]; e->GetErrorMessage(sz, 1024); e->Delete(); }
// Like every platform type they are declared in namespace orvel, and in the
// global namespace unless ORVELTAG_NO_GLOBAL_NAMES is defined.
#pragma once

#include <cstddef>

#include "OrvelApi.h"
#include "OrvelMemory.h"

// Raises the shared memory exception.
[[noreturn]] ORVEL_API void OrvelThrowMemoryException();
// Raises the memory exception for a text longer than any string can hold (2 GiB
// and more): a shared object of its own, so that a read can tell the input too
// large from memory exhausted.
[[noreturn]] void OrvelThrowTooLong();
namespace orvel {
class CException;
}
// True for the exception that OrvelThrowTooLong raises.
bool OrvelIsTooLong(const orvel::CException* e);

namespace orvel {

class ORVEL_API CException {
public:
    virtual ~CException();
    // Copies the message (in the current code page's message encoding) into
    // pszError, cut to nMaxError - 1 bytes and zero-terminated; 1 when copied.
    virtual int GetErrorMessage(char* pszError, unsigned nMaxError) const = 0;
    // Ends the exception's life; a shared exception object survives it.
    void Delete();

    static void* operator new(std::size_t nSize) { return OrvelAlloc(nSize); }
    static void operator delete(void* p) noexcept { OrvelFree(p); }

protected:
    explicit CException(bool bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
    CException(const CException&) = default;

private:
    bool m_bAutoDelete;
};

// Memory exhaustion. One shared object is raised, so raising never allocates.
class ORVEL_API CMemoryException : public CException {
public:
    int GetErrorMessage(char* pszError, unsigned nMaxError) const override;

protected:
    // The shared objects are made by the functions that raise them.
    CMemoryException() : CException(false) {}
};

// A failed file operation, with the system's error number.
class ORVEL_API CFileException : public CException {
public:
    enum Cause { generic, diskFull, fileTooLarge, accessDenied, hardIO, badHandle };
    CFileException(Cause eCause, int nOsError) : CException(true), m_eCause(eCause), m_nOsError(nOsError) {}
    int GetErrorMessage(char* pszError, unsigned nMaxError) const override;

    Cause m_eCause;
    int m_nOsError;  // the system's error number: errno, or GetLastError on Windows
};

}  // namespace orvel

#if !defined(ORVELTAG_NO_GLOBAL_NAMES)
using orvel::CException;
using orvel::CFileException;
using orvel::CMemoryException;
#endif

// Raises a new file exception for the system's error number of a failed call.
[[noreturn]] void OrvelThrowFileException(int nOsError);
