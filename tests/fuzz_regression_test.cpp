// SPDX-License-Identifier: MIT
// The fuzz targets' properties on every input kept in fuzz/regressions/<target>/
// (inputs that once broke a property, or that a property must leave out) and
// on every seed of fuzz/corpus/<target>/, so that a finding stays fixed
// without running the fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CodePageScope.h"
#include "FuzzChecks.h"
#include "TempFile.h"

namespace {

struct FuzzTarget {
    const char* pszName;
    std::string (*pfnCheck)(const std::uint8_t*, std::size_t);
};

std::ostream& operator<<(std::ostream& out, const FuzzTarget& target) {
    return out << target.pszName;
}

const FuzzTarget kTargets[] = {
    {"fuzz_read", OrvelCheckRead},
    {"fuzz_round_trip", OrvelCheckRoundTrip},
    {"fuzz_file", OrvelCheckFileRead},
    {"fuzz_parallel", OrvelCheckParallelRead},
};

class FuzzRegressionTest : public ::testing::TestWithParam<FuzzTarget> {
protected:
    // Runs the target's check on every file of fuzz/<folder>/<target>/; returns how many there were.
    int CheckEvery(const char* pszFolder) {
        const std::filesystem::path dir =
            std::filesystem::path(ORVELTAG_FUZZ_DIR) / pszFolder / GetParam().pszName;
        int nInputs = 0;
        if (!std::filesystem::is_directory(dir)) {
            return nInputs;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string strInput = ReadBytes(entry.path().string());
            EXPECT_EQ("", GetParam().pfnCheck(reinterpret_cast<const std::uint8_t*>(strInput.data()),
                                              strInput.size()))
                << entry.path();
            ++nInputs;
        }
        return nInputs;
    }

private:
    CodePageScope m_codePage{932};  // the checks set the code page of each input
};

TEST_P(FuzzRegressionTest, KeptInputsHoldTheProperty) {
    CheckEvery("regressions");
}

TEST_P(FuzzRegressionTest, SeedCorpusHoldsTheProperty) {
    EXPECT_GT(CheckEvery("corpus"), 20);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return info.param.pszName; });

}  // namespace
