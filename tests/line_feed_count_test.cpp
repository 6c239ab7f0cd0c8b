// SPDX-License-Identifier: MIT
// Counting line feeds in blocks: every length around the block, turn and counter
// limits, line feeds anywhere, against a count byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "OrvelByteClass.h"

namespace {

TEST(LineFeedCountTest, AgreesWithACountByteByByte) {
    for (int n : {0, 1, 15, 16, 17, 31, 33, 63, 64, 65, 127, 255 * 16 - 1, 255 * 16, 255 * 16 + 1,
                  255 * 32 + 7, 100000}) {
        for (int nEvery : {1, 2, 7, 16, 1000, 1000000}) {
            std::string strText(static_cast<std::size_t>(n), 'x');
            int nExpected = 0;
            int nExpectedLast = -1;
            for (int i = nEvery / 2; i < n; i += nEvery) {
                strText[static_cast<std::size_t>(i)] = '\n';
                ++nExpected;
                nExpectedLast = i;
            }
            int nLast = -1;
            EXPECT_EQ(OrvelCountLineFeeds(strText.data(), n, nLast), nExpected)
                << n << " bytes, every " << nEvery;
            EXPECT_EQ(nLast, nExpectedLast) << n << " bytes, every " << nEvery;
        }
    }
}

}  // namespace
