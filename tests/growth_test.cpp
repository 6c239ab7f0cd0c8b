// SPDX-License-Identifier: MIT
// Growth of the platform's containers: a CString on the heap is resized in
// place of being copied (OrvelRealloc), so its bytes must survive every growth,
// and a growth that gets no memory must leave the string as it was; CArray
// builds new elements in place (AddNew) across its own growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LeakCheckedTest.h"
#include "OrvelArray.h"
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

using GrowthTest = LeakCheckedTest;

TEST_F(GrowthTest, BytesSurviveEveryGrowthUpToMegabytes) {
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

TEST_F(GrowthTest, FailedGrowthLeavesTheStringAsItWas) {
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

TEST_F(GrowthTest, AddNewBuildsEachElementInPlaceAcrossGrowth) {
    CArray<CString> arr;
    for (int i = 0; i < 300; ++i) {
        CString& str = arr.AddNew();
        ASSERT_EQ(str.GetLength(), 0) << "a new element is empty";
        const std::string strText = Pattern(static_cast<std::size_t>(i % 70));
        str.Append(strText.data(), static_cast<int>(strText.size()));
        ASSERT_EQ(&str, &arr[i]);
    }
    ASSERT_EQ(arr.GetSize(), 300);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(Bytes(arr[i]) == Pattern(static_cast<std::size_t>(i % 70))) << i;
    }
}

}  // namespace
