// Inputs longer than any text can be (lengths are ints): ReadString of a text
// of 2 GiB or more and a single value of 2 GiB or more read from a file fail
// with ECT260, the input too large, not with the memory exception's text. The
// text is 2 GiB of address space over one page-cache megabyte mapped again and
// again; the value streams through a FIFO.
#include <gtest/gtest.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "CodePageScope.h"
#include "DocumentFixture.h"
#include "FaultInjection.h"
#include "FifoFeed.h"
#include "OrvelMemory.h"
#include "ReadOutcome.h"
#include "TempFile.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;

// A zero-terminated text of nBlocks megabytes of spaces, in address space only.
class RepeatedText {
public:
#if defined(_WIN32)
    explicit RepeatedText(std::size_t nBlocks) : m_nSize((nBlocks + 1) * kBlock) {
        m_strWhyNot =
            "Windows maps one block again and again at chosen addresses only through placeholders "
            "(VirtualAlloc2, MapViewOfFile3), which Wine does not provide";
    }
    ~RepeatedText() = default;
#else
    explicit RepeatedText(std::size_t nBlocks) : m_nSize((nBlocks + 1) * kBlock) {
        const int fd = ::memfd_create("orveltag-text", 0);
        if (fd < 0 || ::ftruncate(fd, kBlock) != 0) {
            m_strWhyNot = std::string("no memory file: ") + std::strerror(errno);
            return;
        }
        void* pBlock = ::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        std::memset(pBlock, ' ', kBlock);
        ::munmap(pBlock, kBlock);
        void* pBase = ::mmap(nullptr, m_nSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (pBase == MAP_FAILED) {
            m_strWhyNot = std::string("no address space: ") + std::strerror(errno);
            ::close(fd);
            return;
        }
        m_pBase = static_cast<char*>(pBase);
        for (std::size_t i = 0; i < nBlocks && m_strWhyNot.empty(); ++i) {
            if (::mmap(m_pBase + i * kBlock, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) ==
                MAP_FAILED) {
                m_strWhyNot = std::string("cannot map the text: ") + std::strerror(errno);
            }
        }
        ::close(fd);
        // The last megabyte: zero bytes, so the text ends there.
        if (m_strWhyNot.empty() && ::mmap(m_pBase + nBlocks * kBlock, kBlock, PROT_READ,
                                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
            m_strWhyNot = std::string("cannot map the end: ") + std::strerror(errno);
        }
    }
    ~RepeatedText() {
        if (m_pBase != nullptr) {
            ::munmap(m_pBase, m_nSize);
        }
    }
#endif
    RepeatedText(const RepeatedText&) = delete;
    RepeatedText& operator=(const RepeatedText&) = delete;

    const char* Text() const {
        return m_pBase;
    }
    const std::string& WhyNot() const {
        return m_strWhyNot;
    }

private:
    std::size_t m_nSize;
    char* m_pBase = nullptr;
    std::string m_strWhyNot;
};

// Memory the system can still give, in bytes (0 when unknown).
long long AvailableMemory() {
#if defined(_WIN32)
    MEMORYSTATUSEX status;
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? static_cast<long long>(status.ullAvailPhys) : 0;
#else
    std::ifstream in("/proc/meminfo");
    std::string strKey;
    long long nKb = 0;
    std::string strUnit;
    while (in >> strKey >> nKb >> strUnit) {
        if (strKey == "MemAvailable:") {
            return nKb * 1024;
        }
    }
    return 0;
#endif
}

using InputLimitsTest = DocumentFixture;

TEST_F(InputLimitsTest, StringOfTwoGigabytesFailsBeforeAnyAllocation) {
    CodePageScope codePage(ORVEL_CP_SHIFT_JIS);  // the report's texts fit inside their strings
    RepeatedText text(2048);                     // 2^31 bytes: one more than a text may have
    if (!text.WhyNot().empty()) {
        GTEST_SKIP() << text.WhyNot();
    }
    OrvelFaultFailAllocation(1);
    EXPECT_EQ(Doc().ReadString(text.Text()), 0);
    EXPECT_FALSE(fault::AllocationFailureHappened(1)) << "the read allocated";
    EXPECT_EQ(ReportLine(Doc()), ExpectedReport("ECT260"));
    EXPECT_EQ(ErrorPositionOf(Doc()).nFound, 0) << "no position in the text";
}

TEST_F(InputLimitsTest, ValueOfTwoGigabytesFromAFile) {
    const long long nValue = 1LL << 31;
    const long long nNeeded = 4 * nValue;  // the value's string, its last growth, the chunks
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a 2 GiB value under a sanitizer's allocator is left to the plain build";
#endif
    if (sizeof(void*) < 8) {
        GTEST_SKIP() << "a 2 GiB value needs a 64-bit address space";
    }
    if (AvailableMemory() < nNeeded) {
        GTEST_SKIP() << "needs " << nNeeded / (1 << 20) << " MB of free memory, has "
                     << AvailableMemory() / (1 << 20);
    }
    TempDir dir;
    FifoFeed feed(dir.PathOf("value"), "<a>", 'v', nValue, "</a>");
    if (!feed.Made()) {
        GTEST_SKIP() << "no FIFO can be made here: " << feed.Error();
    }
    EXPECT_EQ(Doc().ReadFile(feed.Path().c_str()), 0);
    EXPECT_EQ(ReportLine(Doc()), ExpectedReport("ECT260"));
    const ErrorPosition position = ErrorPositionOf(Doc());
    ASSERT_EQ(position.nFound, 1);
    // Where the value outgrew the limit: within the chunk that took it past.
    EXPECT_GT(position.nOffset, INT_MAX - 2LL - COrvelDocument1::READ_CHUNK_SIZE);
    EXPECT_LE(position.nOffset, INT_MAX + 3LL);
    EXPECT_EQ(DumpTree(Doc()), "E[a]\n") << "the element stays, without a value";
}

}  // namespace
