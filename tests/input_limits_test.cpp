// SPDX-License-Identifier: MIT
// Inputs longer than any text can be (lengths are ints): ReadString of a text
// of 2 GiB or more and a single value of 2 GiB or more read from a file fail
// with ECT260, the input too large, not with the memory exception's text; a
// text of 2^31 - 1 bytes is read. The texts are 2 GiB of address space over
// one page-cache megabyte mapped again and again; the value streams through a FIFO.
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
#include "OrvelTag1.h"
#include "ReadOutcome.h"
#include "ReportOf.h"
#include "TempFile.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;

// The length of a zero-terminated text, by searches of 1 MiB: not strlen,
// whose result compilers for 32-bit systems take to be below 2^31 whatever it is.
std::size_t LengthOf(const char* psz) {
    std::size_t n = 0;
    for (;;) {
        if (const void* pZero = std::memchr(psz + n, 0, kBlock)) {
            return n + static_cast<std::size_t>(static_cast<const char*>(pZero) - (psz + n));
        }
        n += kBlock;
    }
}

// A zero-terminated text of nBlocks megabytes of spaces, in address space only;
// with a tail, one megabyte less one byte more, which ends with the tail.
class RepeatedText {
public:
#if defined(_WIN32)
    explicit RepeatedText(std::size_t nBlocks, const std::string& = std::string())
        : m_nSize((nBlocks + 1) * kBlock) {
        m_strWhyNot =
            "Windows maps one block again and again at chosen addresses only through placeholders "
            "(VirtualAlloc2, MapViewOfFile3), which Wine does not provide";
    }
    ~RepeatedText() = default;
#else
    explicit RepeatedText(std::size_t nBlocks, const std::string& strTail = std::string())
        : m_nSize((nBlocks + 1) * kBlock) {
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
        // The last megabyte: zero bytes, so the text ends there, or spaces
        // and the tail up to its last byte.
        char* pLast = m_pBase + nBlocks * kBlock;
        if (m_strWhyNot.empty() && ::mmap(pLast, kBlock, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
            m_strWhyNot = std::string("cannot map the end: ") + std::strerror(errno);
        }
        if (m_strWhyNot.empty() && !strTail.empty()) {
            std::memset(pLast, ' ', kBlock - 1 - strTail.size());
            std::memcpy(pLast + kBlock - 1 - strTail.size(), strTail.data(), strTail.size());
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

// A text of INT_MAX bytes is the longest that ReadString reads: its length is an int.
struct LongestTextCase {
    const char* pszName;
    const char* pszTail;
    const char* pszTree;
    const char* pszCode;  // null when the read succeeds
    long long nOffset;    // of the error
};

const LongestTextCase kLongestTextCases[] = {
    {"a_tag_at_its_end", "<a/>", "E[a]\n", nullptr, 0},
    {"text_at_its_end", "<a/>x", "E[a]\n", "ECT160", INT_MAX - 1LL},
};

class InputLimitsLongestTextTest : public DocumentFixture,
                                   public ::testing::WithParamInterface<LongestTextCase> {};

TEST_P(InputLimitsLongestTextTest, StringOfTwoGigabytesLessOneIsRead) {
    const LongestTextCase& c = GetParam();
    CodePageScope codePage(ORVEL_CP_SHIFT_JIS);
    RepeatedText text(2047, c.pszTail);  // 2^31 - 1 bytes
    if (!text.WhyNot().empty()) {
        GTEST_SKIP() << text.WhyNot();
    }
    ASSERT_EQ(LengthOf(text.Text()), static_cast<std::size_t>(INT_MAX));
    EXPECT_EQ(Doc().ReadString(text.Text()), c.pszCode == nullptr ? 1 : 0);
    EXPECT_EQ(ReportLine(Doc()), c.pszCode == nullptr ? "" : ExpectedReport(c.pszCode));
    EXPECT_EQ(DumpTree(Doc()), c.pszTree);
    if (c.pszCode != nullptr) {
        EXPECT_EQ(ErrorPositionOf(Doc()).nOffset, c.nOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(Tails, InputLimitsLongestTextTest, ::testing::ValuesIn(kLongestTextCases),
                         [](const ::testing::TestParamInfo<LongestTextCase>& info) {
                             return info.param.pszName;
                         });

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

// Two open elements whose texts pass 2 GiB only together: each text is limited
// on its own, on either route.
TEST_F(InputLimitsTest, TextsOfOpenElementsPassTwoGigabytesTogether) {
    const long long nText = 1LL << 30;
    const long long nNeeded = 8 * nText;  // both texts held while open, copied into the tree, the chunks
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "2 GiB of texts under a sanitizer's allocator are left to the plain build";
#endif
    if (sizeof(void*) < 8) {
        GTEST_SKIP() << "2 GiB of texts need a 64-bit address space";
    }
    if (AvailableMemory() < nNeeded) {
        GTEST_SKIP() << "needs " << nNeeded / (1 << 20) << " MB of free memory, has "
                     << AvailableMemory() / (1 << 20);
    }
    TempDir dir;
    FifoFeed feed(dir.PathOf("texts"), {{"<a>", 'v', nText}, {"<b>", 'w', nText}, {"</b></a>", 0, 0}});
    if (!feed.Made()) {
        GTEST_SKIP() << "no FIFO can be made here: " << feed.Error();
    }
    ASSERT_EQ(Doc().ReadFile(feed.Path().c_str()), 1) << ReportLine(Doc());
    COrvelTag1* pRoot = nullptr;
    ASSERT_EQ(Doc().GetRootTag(&pRoot), 1);
    COrvelTag1* pA = nullptr;
    ASSERT_EQ(pRoot->GetTag(0, &pA), 1);
    COrvelTag1* pB = nullptr;
    ASSERT_EQ(pA->GetTag(0, &pB), 1);
    const CString strA = pA->GetValue();
    const CString strB = pB->GetValue();
    EXPECT_EQ(strA.GetLength(), nText);
    EXPECT_EQ(strB.GetLength(), nText);
    EXPECT_TRUE(strA.GetLength() > 0 && strA[0] == 'v' && strA[strA.GetLength() - 1] == 'v');
    EXPECT_TRUE(strB.GetLength() > 0 && strB[0] == 'w' && strB[strB.GetLength() - 1] == 'w');
    pB->Release();
    pA->Release();
    pRoot->Release();
}

// Large: outputs longer than any string can be. A string grown past INT_MAX - 1
// bytes raises the memory exception (WriteString passes it to its caller;
// WriteFile reports its text) instead of writing past the string's storage.
// Each needs gigabytes of memory.
using InputLimitsLargeWriteTest = DocumentFixture;

// Runs op and gives whether the memory exception came out of it (deleted here).
template <class Op>
bool RaisesMemoryException(const Op& op) {
    try {
        op();
    } catch (CMemoryException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST_F(InputLimitsLargeWriteTest, LargeWriteStringIntoAStringNearItsLimitRaises) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a 2 GiB string under a sanitizer's allocator is left to the plain build";
#endif
    if (sizeof(void*) < 8) {
        GTEST_SKIP() << "a 2 GiB string needs a 64-bit address space";
    }
    ASSERT_EQ(Doc().ReadString("<abcdef/>"), 1);
    CString str;
    const int nLength = INT_MAX - 1 - 5;  // room for five bytes more, not for the tag's eleven
    str.GetBuffer(nLength);               // storage that is never written stays address space only
    str.ReleaseBuffer(nLength);
    EXPECT_TRUE(RaisesMemoryException([&] { Doc().WriteString(str); }));
    EXPECT_LE(str.GetLength(), INT_MAX - 1);
    EXPECT_GE(str.GetLength(), nLength);
}

TEST_F(InputLimitsLargeWriteTest, LargeValueOfQuotesWrittenPastTheLimit) {
    const int nQuotes = 400000000;  // each written as "&quot;": 2.4 GB
    const long long nNeeded = 3LL << 30;
    CodePageScope codePage(ORVEL_CP_UTF8);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a 2 GiB line under a sanitizer's allocator is left to the plain build";
#endif
    if (sizeof(void*) < 8) {
        GTEST_SKIP() << "a 2 GiB line needs a 64-bit address space";
    }
    if (AvailableMemory() < nNeeded) {
        GTEST_SKIP() << "needs " << nNeeded / (1 << 20) << " MB of free memory, has "
                     << AvailableMemory() / (1 << 20);
    }
    {
        const std::string strMarkup = "<a>" + std::string(nQuotes, '"') + "</a>";
        ASSERT_EQ(Doc().ReadString(strMarkup.c_str()), 1);
    }
    {
        CString str;
        EXPECT_TRUE(RaisesMemoryException([&] { Doc().WriteString(str); })) << "the string form";
    }
    TempDir dir;
    const std::string strPath = dir.PathOf("quotes.xml");
    EXPECT_EQ(Doc().WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF), 0)
        << "the file form";
    const Report report = ReportOf(Doc());
    EXPECT_EQ(report.strCode, "");
    EXPECT_EQ(report.strMessage, "メモリが不足しています。");
}

}  // namespace
