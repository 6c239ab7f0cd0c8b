// SPDX-License-Identifier: MIT
// The bulk scan of runs of text against a walk character by character, on
// random bytes rich in lead bytes, second bytes that look like lead bytes or
// markup, and the delimiters, for every set of classes the scanners ask for.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CodePageScope.h"
#include "OrvelByteClass.h"
#include "OrvelCodePage.h"

namespace {

// The scan as its contract says it, one character at a time; *pbPairBefore
// tells whether the character before the stop is a double-byte character.
const char* WalkScan(const unsigned char* pClasses, const char* p, const char* pEnd, unsigned nStop,
                     bool* pbPairBefore) {
    *pbPairBefore = false;
    while (p < pEnd) {
        const unsigned c = pClasses[static_cast<unsigned char>(*p)];
        if (!(c & (nStop | ORVEL_BC_LEAD))) {
            ++p;
            *pbPairBefore = false;
        } else if ((c & nStop) || pEnd - p < 2) {
            return p;
        } else {
            p += 2;
            *pbPairBefore = true;
        }
    }
    return p;
}

TEST(ScanTextTest, AgreesWithAWalkCharacterByCharacter) {
    for (int nCodePage : {ORVEL_CP_SHIFT_JIS, ORVEL_CP_GBK, ORVEL_CP_UTF8}) {
        CodePageScope codePage(nCodePage);
        const unsigned char* pClasses = OrvelByteClasses();
        const char kAlphabet[] = "ab<>?-='\" \t\r\n\x01/\x81\x82\x9F\xE0\xFC\x40\xA1\xDF\xFF";
        std::mt19937 random(nCodePage);
        const unsigned kStops[] = {ORVEL_BC_LT,    ORVEL_BC_LT | ORVEL_BC_GT,
                                   ORVEL_BC_QUEST, ORVEL_BC_DASH,
                                   ORVEL_BC_SPACE, ORVEL_BC_EQ,
                                   ORVEL_BC_QUOTE};
        for (int nTry = 0; nTry < 20000; ++nTry) {
            const std::size_t nLength = random() % 70;
            std::string strText;
            const int nDensity = 1 + static_cast<int>(random() % 8);  // delimiters are rare in some runs
            for (std::size_t i = 0; i < nLength; ++i) {
                const std::size_t nPick = random() % (sizeof(kAlphabet) - 1);
                strText +=
                    (nPick < 14 && static_cast<int>(random() % 8) >= nDensity) ? 'a' : kAlphabet[nPick];
            }
            const char* p = strText.data();
            const char* pEnd = p + strText.size();
            for (unsigned nStop : kStops) {
                bool bPairBefore = false;
                const char* pExpected = WalkScan(pClasses, p, pEnd, nStop, &bPairBefore);
                const char* pPairEnd = nullptr;
                const char* pFound = OrvelScanText(pClasses, p, pEnd, nStop, &pPairEnd);
                ASSERT_EQ(pFound - p, pExpected - p) << "code page " << nCodePage << ", classes " << nStop;
                EXPECT_EQ(OrvelScanText(pClasses, p, pEnd, nStop), pFound);
                if (pFound > p) {
                    EXPECT_EQ(pPairEnd == pFound, bPairBefore)
                        << "code page " << nCodePage << ", classes " << nStop;
                }
            }
        }
    }
}

// Skipping white space against a walk byte by byte: runs of every length of
// the four white space bytes in any mix, each followed by a byte that ends the
// run (among them control bytes next to the white space ones, and high bytes).
TEST(ScanTextTest, SkipSpacesAgreesWithAWalk) {
    const unsigned char* pClasses = OrvelByteClasses();
    const char kSpaces[] = " \t\r\n";
    const char kEnds[] = "a<\x01\x08\x0B\x0C\x0E\x1F!\x81\xFF";
    std::mt19937 random(7);
    for (std::size_t nRun = 0; nRun <= 40; ++nRun) {
        for (const char* pEndByte = kEnds; *pEndByte != 0; ++pEndByte) {
            for (int nMix = 0; nMix < 8; ++nMix) {
                std::string strText;
                for (std::size_t i = 0; i < nRun; ++i) {
                    strText += nMix == 0 ? ' ' : kSpaces[random() % 4];
                }
                strText += *pEndByte;
                strText += "  x";
                const char* p = strText.data();
                for (const char* pEnd : {p + nRun, p + strText.size()}) {
                    const char* pExpected = p;
                    while (pExpected < pEnd &&
                           (pClasses[static_cast<unsigned char>(*pExpected)] & ORVEL_BC_SPACE)) {
                        ++pExpected;
                    }
                    ASSERT_EQ(OrvelSkipSpaces(pClasses, p, pEnd) - p, pExpected - p)
                        << "run " << nRun << ", end byte " << static_cast<int>(*pEndByte);
                }
            }
        }
    }
}

}  // namespace
