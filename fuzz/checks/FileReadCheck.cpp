#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ChunkedDocument.h"
#include "FuzzChecks.h"
#include "FuzzInput.h"
#include "FuzzOutcome.h"

namespace {
// The file that every input of this process is written to; removed at exit.
const std::string& InputFileName() {
    static const std::string s_strName = [] {
        const char* pszDir = std::getenv("TMPDIR");
        std::string strTemplate = std::string(pszDir != nullptr ? pszDir : "/tmp") + "/orveltag-fuzz-XXXXXX";
        int fd = ::mkstemp(&strTemplate[0]);
        if (fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        ::close(fd);
        static std::string s_strRemove = strTemplate;
        std::atexit([] { ::unlink(s_strRemove.c_str()); });
        return strTemplate;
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
        ::usleep(100000);
    }
    std::perror("fuzz_file: the input file cannot be written, input skipped");
    return false;
}
}  // namespace

std::string OrvelCheckFileRead(const std::uint8_t* pData, std::size_t nSize) {
    const OrvelFuzzInput input = OrvelParseFuzzInput(pData, nSize);
    OrvelSetCodePage(input.nCodePage);
    if (!WriteInputFile(input.strText)) {
        return std::string();
    }
    ChunkedDocument fileDoc(input.nChunkSize);
    COrvelDocument1 stringDoc;
    if (!fileDoc.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM) ||
        !stringDoc.Initialize(input.bNoCase, ORVEL_SPACEMODE_TRIM)) {
        return "Initialize failed";
    }
    const OrvelReadOutcome fromFile = OrvelOutcomeOf(fileDoc, fileDoc.ReadFile(InputFileName().c_str()));
    if (input.strText.empty()) {
        // An empty file is a failure without a report; the empty string is ECT160.
        return fromFile.nResult == 0 && !fromFile.bReported ? std::string()
                                                            : "an empty file was not refused quietly";
    }
    const OrvelReadOutcome fromString =
        OrvelOutcomeOf(stringDoc, stringDoc.ReadString(input.strText.c_str()));
    std::string strDifference = OrvelCompareOutcomes(fromFile, fromString);
    if (!strDifference.empty()) {
        return "file read (chunks of " + std::to_string(input.nChunkSize) +
               ") and string read: " + strDifference;
    }
    return std::string();
}
