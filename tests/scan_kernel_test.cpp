// SPDX-License-Identifier: MIT
// Every scan kernel this build and processor have against the plain one, on
// random bytes rich in lead bytes, second bytes that look like markup, and the
// delimiters, at every offset and length up to a few blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CodePageScope.h"
#include "OrvelByteClass.h"
#include "OrvelCodePage.h"
#include "OrvelScanKernel.h"

namespace {

class ScanKernelTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!OrvelFaultForceScanKernel(GetParam())) {
            // Every build has the plain kernel; the vector ones depend on the build and the processor.
            ASSERT_STRNE(GetParam(), "scalar") << "the plain kernel cannot be forced";
            GTEST_SKIP() << "no " << GetParam() << " kernel in this build or on this processor";
        }
        ASSERT_STREQ(OrvelScanKernelInUse().pszName, GetParam());
    }
    void TearDown() override { OrvelFaultForceScanKernel(nullptr); }

    static std::string RandomBytes(std::mt19937& random, std::size_t n) {
        static const char kAlphabet[] = "ab<>=/'\" \t\r\n\x01\x81\x82\x9F\xE0\xFC\x40\xA1\xDF\xFF\x80";
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            s += kAlphabet[random() % (sizeof(kAlphabet) - 1)];
        }
        return s;
    }
};

TEST_P(ScanKernelTest, ClassifiesBlocksAsThePlainKernel) {
    std::mt19937 random(7);
    for (int nCase = 0; nCase < 2000; ++nCase) {
        const std::string s = RandomBytes(random, 64);
        OrvelBlockClasses classes;
        OrvelScanKernelInUse().pfnClassify64(s.data(), classes);
        OrvelBlockClasses expected = {};
        for (int i = 0; i < 64; ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            const std::uint64_t nBit = std::uint64_t(1) << i;
            expected.nHigh |= c >= 0x80 ? nBit : 0;
            expected.nSpace |= c == ' ' || c == '\t' || c == '\r' || c == '\n' ? nBit : 0;
            expected.nEq |= c == '=' ? nBit : 0;
            expected.nApos |= c == '\'' ? nBit : 0;
            expected.nQuot |= c == '"' ? nBit : 0;
        }
        EXPECT_EQ(classes.nHigh, expected.nHigh);
        EXPECT_EQ(classes.nSpace, expected.nSpace);
        EXPECT_EQ(classes.nEq, expected.nEq);
        EXPECT_EQ(classes.nApos, expected.nApos);
        EXPECT_EQ(classes.nQuot, expected.nQuot);
    }
}

TEST_P(ScanKernelTest, FindsLtAndGtAsTheScanOfText) {
    for (int nCodePage : {ORVEL_CP_SHIFT_JIS, ORVEL_CP_GBK, ORVEL_CP_UTF8}) {
        SCOPED_TRACE(nCodePage);
        CodePageScope codePage(nCodePage);
        const unsigned char* pClasses = OrvelByteClasses();
        std::mt19937 random(static_cast<unsigned>(nCodePage));
        for (int nCase = 0; nCase < 3000; ++nCase) {
            // Few stops, so that scans cross blocks; runs of lead bytes.
            std::string s = RandomBytes(random, 1 + random() % 140);
            for (char& c : s) {
                if ((c == '<' || c == '>') && random() % 4 != 0) {
                    c = 'x';
                }
            }
            const char* pEnd = s.data() + s.size();
            for (std::size_t nStart = 0; nStart < s.size(); nStart += 1 + random() % 7) {
                // Starts at character boundaries only, as the reader's do.
                const char* p = s.data();
                while (p < s.data() + nStart) {
                    p += (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_LEAD) && pEnd - p >= 2 ? 2 : 1;
                }
                if (p >= pEnd) {
                    break;
                }
                EXPECT_EQ(OrvelScanKernelInUse().pfnFindLtGt(pClasses, p, pEnd) - s.data(),
                          OrvelScanText(pClasses, p, pEnd, ORVEL_BC_LT | ORVEL_BC_GT) - s.data())
                    << "from " << (p - s.data());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ScanKernelTest, ::testing::Values("avx2", "sse2", "scalar"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

}  // namespace
