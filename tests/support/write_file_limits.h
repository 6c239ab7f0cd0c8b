// SPDX-License-Identifier: MIT
// Real write failures for the writer's tests: a file-size limit on the
// process (writes past it fail with EFBIG instead of raising SIGXFSZ), and the
// texts of the exceptions the writer passes through. Windows has no such limit:
// tests that need one skip there (kHaveFileSizeLimit).
#pragma once

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#endif

#include <cstdint>
#include <string>

#include "OrvelExceptions.h"

namespace write_test {

#if defined(_WIN32)
constexpr bool kHaveFileSizeLimit = false;
constexpr const char* kNoFileSizeLimit =
    "Windows limits no process's file size (RLIMIT_FSIZE); a failing write is covered by fault injection";

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t) { ADD_FAILURE() << kNoFileSizeLimit; }
};
#else
constexpr bool kHaveFileSizeLimit = true;
constexpr const char* kNoFileSizeLimit = "";

// Limits the size of every file the process writes, for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes) {
        m_pfnSaved = ::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &m_saved));
        struct rlimit limit = m_saved;
        limit.rlim_cur = nBytes;
        EXPECT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::signal(SIGXFSZ, m_pfnSaved);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_saved {};
    void (*m_pfnSaved)(int) = nullptr;
};
#endif

// The memory exception's text in the current code page.
inline std::string MemoryExceptionText() {
    try {
        OrvelThrowMemoryException();
    } catch (CMemoryException* e) {
        char szText[1024];
        EXPECT_EQ(1, e->GetErrorMessage(szText, sizeof(szText)));
        e->Delete();
        return szText;
    }
}

}  // namespace write_test
