// SPDX-License-Identifier: MIT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "ChunkedDocument.h"
#include "FuzzChecks.h"
#include "FuzzInput.h"
#include "FuzzOutcome.h"
#include "ReadRouteScope.h"

namespace {
// The file that every input of this process is written to, in a folder of
// its own under the system's temporary folder; both removed at exit.
const std::string& InputFileName() {
    static const std::string s_strName = [] {
        static std::filesystem::path s_dir;
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::random_device random;
        for (int nTry = 0; nTry < 100 && s_dir.empty(); ++nTry) {
            const std::filesystem::path dir = base / ("orveltag-fuzz-" + std::to_string(random()));
            if (std::filesystem::create_directory(dir, error)) {
                s_dir = dir;
            }
        }
        if (s_dir.empty()) {
            std::fprintf(stderr, "cannot create a folder under %s\n", base.string().c_str());
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(s_dir, ignored);
        });
        return (s_dir / "input").string();
    }();
    return s_strName;
}

bool TryWriteInputFile(const std::string& strText) {
    std::FILE* pFile = std::fopen(InputFileName().c_str(), "wb");
    if (pFile == nullptr) {
        return false;
    }
    bool bOk = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
    return std::fclose(pFile) == 0 && bOk;
}

// A full disk for a moment (others write large files on the same machine) is
// no finding: the write is tried again for a while before the input is skipped.
bool WriteInputFile(const std::string& strText) {
    for (int nTry = 0; nTry < 50; ++nTry) {
        if (TryWriteInputFile(strText)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::perror("fuzz_file: the input file cannot be written, input skipped");
    return false;
}

// A file with a zero byte after strText: the tree of the string read, which
// ends there, and either the string read's report or ECT250 at the zero byte.
std::string CompareWithZeroByte(const OrvelReadOutcome& fromFile, const OrvelReadOutcome& fromString,
                                const std::string& strText) {
    const std::string strTree = OrvelCompareTrees(fromFile.tree, fromString.tree);
    if (!strTree.empty()) {
        return "with a zero byte: " + strTree;
    }
    if (fromFile.nResult != 0) {
        return "with a zero byte: the read succeeded";
    }
    if (fromFile.strCode != "ECT250") {
        const std::string strDifference = OrvelCompareOutcomes(fromFile, fromString);
        return strDifference.empty() ? strDifference : "with a zero byte: " + strDifference;
    }
    const long long nOffset = static_cast<long long>(strText.size());
    const std::size_t nLastLineFeed = strText.rfind('\n');
    const long long nColumn =
        nLastLineFeed == std::string::npos ? nOffset + 1 : nOffset - static_cast<long long>(nLastLineFeed);
    const long long nLine = 1 + std::count(strText.begin(), strText.end(), '\n');
    if (!fromFile.bHasPosition || fromFile.nOffset != nOffset || fromFile.nLine != nLine ||
        fromFile.nColumn != nColumn) {
        return "ECT250 not at the zero byte (offset " + std::to_string(fromFile.nOffset) + ", expected " +
               std::to_string(nOffset) + ")";
    }
    return std::string();
}
}  // namespace

std::string OrvelCheckFileRead(const std::uint8_t* pData, std::size_t nSize) {
    const OrvelFuzzInput input = OrvelParseFuzzInput(pData, nSize);
    OrvelSetCodePage(input.nCodePage);
    if (!WriteInputFile(input.strBytes)) {
        return std::string();
    }
    COrvelDocument1 stringDoc;
    if (!stringDoc.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM)) {
        return "Initialize failed";
    }
    const OrvelReadOutcome fromString =
        OrvelOutcomeOf(stringDoc, stringDoc.ReadString(input.strText.c_str()));
    // Both routes read the file, so that each meets chunk boundaries everywhere.
    for (ORVEL_READ_ROUTE eRoute : {ORVEL_READ_ROUTE_IN_PLACE, ORVEL_READ_ROUTE_BY_STEPS}) {
        ReadRouteScope forced(eRoute);
        ChunkedDocument fileDoc(input.nChunkSize);
        if (!fileDoc.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM)) {
            return "Initialize failed";
        }
        const OrvelReadOutcome fromFile = OrvelOutcomeOf(fileDoc, fileDoc.ReadFile(InputFileName().c_str()));
        const std::string strRoute = eRoute == ORVEL_READ_ROUTE_IN_PLACE ? "in place" : "by steps";
        if (input.strBytes.empty()) {
            // An empty file is a failure without a report; the empty string is ECT160.
            if (fromFile.nResult != 0 || fromFile.bReported) {
                return "an empty file was not refused quietly (" + strRoute + ")";
            }
            continue;
        }
        const std::string strDifference = input.strBytes.size() == input.strText.size()
                                              ? OrvelCompareOutcomes(fromFile, fromString)
                                              : CompareWithZeroByte(fromFile, fromString, input.strText);
        if (!strDifference.empty()) {
            return "file read " + strRoute + " (chunks of " + std::to_string(input.nChunkSize) +
                   ") and string read: " + strDifference;
        }
    }
    return std::string();
}
