// CString growth: a string on the heap is resized in place of being copied
// (OrvelRealloc), so its bytes must survive every growth, and a growth that
// gets no memory must leave the string as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LeakCheckedTest.h"
#include "OrvelExceptions.h"
#include "OrvelMemory.h"
#include "OrvelString.h"

namespace {

std::string Bytes(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

// Bytes that differ from one place to the next, zero bytes among them.
std::string Pattern(std::size_t nLength) {
    std::string str(nLength, '\0');
    for (std::size_t i = 0; i < nLength; ++i) {
        str[i] = static_cast<char>((i * 131 + i / 251) % 256);
    }
    return str;
}

using StringGrowthTest = LeakCheckedTest;

TEST_F(StringGrowthTest, BytesSurviveEveryGrowthUpToMegabytes) {
    const std::string strWhole = Pattern(5 * 1000 * 1000);
    CString str;
    for (std::size_t nDone = 0, nPiece = 1; nDone < strWhole.size();
         nDone += nPiece, nPiece = nPiece * 3 / 2 + 1) {
        nPiece = std::min(nPiece, strWhole.size() - nDone);
        str.Append(strWhole.data() + nDone, static_cast<int>(nPiece));
        ASSERT_EQ(str.GetLength(), static_cast<int>(nDone + nPiece));
    }
    EXPECT_TRUE(Bytes(str) == strWhole);
    EXPECT_EQ(str.GetString()[str.GetLength()], 0) << "zero-terminated";
}

TEST_F(StringGrowthTest, FailedGrowthLeavesTheStringAsItWas) {
    // Out of the inline buffer, and on the heap both small and large.
    for (std::size_t nStart : {5u, 100u, 300u * 1000u}) {
        const std::string strStart = Pattern(nStart);
        CString str(strStart.data(), static_cast<int>(strStart.size()));
        const std::string strMore = Pattern(2 * nStart + 40);
        const long nBlocks = OrvelFaultLiveBlocks();
        OrvelFaultFailAllocation(1);
        EXPECT_THROW(str.Append(strMore.data(), static_cast<int>(strMore.size())), CMemoryException*)
            << nStart;
        OrvelFaultFailAllocation(0);
        EXPECT_TRUE(Bytes(str) == strStart) << nStart;
        EXPECT_EQ(OrvelFaultLiveBlocks(), nBlocks) << nStart;
        str.Append(strMore.data(), static_cast<int>(strMore.size()));
        EXPECT_TRUE(Bytes(str) == strStart + strMore) << nStart;
    }
}

}  // namespace
