// SPDX-License-Identifier: MIT
// File-layer failures: the nth call of the file layer (open, read, write,
// flush, close) fails, for every n until the operation runs clean, and the
// real ones (a full device, a file-size limit, a folder as file name, a file
// held by another writer). Each is reported as the read or write describes it,
// the file is given back at once, and the tree stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ChunkedDocument.h"
#include "CodePageScope.h"
#include "FaultInjection.h"
#include "LeakCheckedTest.h"
#include "OrvelTagDocument.h"
#include "ParamNames.h"
#include "ReportOf.h"
#include "SystemDevices.h"
#include "TempFile.h"
#include "TreeDump.h"
#include "write_file_limits.h"

namespace {

const char kIoErrorText[] = "ファイルの読み書き中に入出力エラーが発生しました。";
const char kDiskFullText[] = "ディスクに空き領域がありません。";
const char kTooLargeText[] = "ファイルサイズの上限を超えたため書き込めません。";
const char kNotFoundText[] = "ファイルが見つかりません。";
const char kOpenFailedText[] = "ファイルオープンに失敗しました。";

const char kMarkup[] =
    "<?xml version='1.0'?>\n<!-- file-layer failures -->\n<list id='a&amp;b'>\n  <item>x&lt;y</item>\n"
    "  <group><a/><b k='v'>text</b></group>\n  <end/>\n</list>\n<tail>t</tail>\n";

// Markup of about 90 KB in 400 lines: more than the file layer's 64 KB buffer.
std::string LargeMarkup() {
    const std::string strValue(200, 'v');
    std::string strMarkup = "<big>";
    for (int i = 0; i < 400; ++i) {
        strMarkup += "<item n='" + std::to_string(i) + "'>" + strValue + "</item>";
    }
    return strMarkup + "</big>";
}

// The report's message and code as one line: "<code> <message>" or the message alone.
std::string ReportLineOf(const CVornBaseClass& object) {
    Report report = ReportOf(object);
    if (!report.bHeld) {
        return "(no report)";
    }
    EXPECT_EQ("OrvelDocument", report.strSource);
    return report.strCode.empty() ? report.strMessage : report.strCode + " " + report.strMessage;
}

std::string WrittenMarkup(const std::string& strMarkup) {
    COrvelDocument1 doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    doc.ReadString(strMarkup.c_str());
    TempDir dir;
    doc.WriteFile(dir.PathOf("clean.xml").c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
    return ReadBytes(dir.PathOf("clean.xml"));
}

std::string TreeOf(const std::string& strMarkup) {
    COrvelDocument1 doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    doc.ReadString(strMarkup.c_str());
    return DumpTree(doc);
}

// Nobody holds the file: another writer may take it exclusively at once.
void ExpectFileFree(const std::string& strPath) {
    CFile writer;
    EXPECT_EQ(1, writer.Open(strPath.c_str(), CFile::modeWrite | CFile::shareExclusive))
        << "the file is still held";
    writer.Abort();
}

void ExpectPrefix(const std::string& strPart, const std::string& strWhole) {
    EXPECT_EQ(strWhole.substr(0, strPart.size()), strPart) << "not a beginning of the whole";
}

// The lines of a tree dump must be the first lines of the clean dump, but for
// the values and attributes of the last tags, which a failed read may lack.
void ExpectTagsArePrefix(const std::string& strDump, const std::string& strClean) {
    std::size_t nDumpLines = 0;
    for (std::size_t i = 0, j = 0; i < strDump.size(); i = strDump.find('\n', i) + 1, ++nDumpLines) {
        std::string strLine = strDump.substr(i, strDump.find(']', i) + 1 - i);
        ASSERT_NE(std::string::npos, j) << "more tags than the clean read";
        EXPECT_EQ(strClean.substr(j, strClean.find(']', j) + 1 - j), strLine);
        j = strClean.find('\n', j);
        j = j == std::string::npos ? j : j + 1;
    }
}

class FaultIoTest : public LeakCheckedTest {
protected:
    CodePageScope m_codePage{65001};
    TempDir m_dir;
};

class FaultIoReadTest : public FaultIoTest, public ::testing::WithParamInterface<int> {};

TEST_P(FaultIoReadTest, EachFailingCallIsReportedAndTheFileGivenBack) {
    const int nChunkSize = GetParam();
    const std::string strPath = m_dir.Write("in.xml", kMarkup);
    const std::string strClean = TreeOf(kMarkup);
    const int nDescriptors = fault::OpenDescriptorCount();
    long nFailures = fault::ForEachFailurePoint([&](long nNth) {
        ChunkedDocument doc(nChunkSize);
        EXPECT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
        fault::Attempt attempt =
            fault::WithFailingFileCall(nNth, [&] { return doc.ReadFile(strPath.c_str()); });
        EXPECT_FALSE(attempt.bRaised);
        EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
        // Another document may write the file right away (the same tree, so later reads see it unchanged).
        COrvelDocument1 other;
        other.Initialize(0, ORVEL_SPACEMODE_TRIM);
        other.ReadString(kMarkup);
        EXPECT_EQ(1, other.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF))
            << "call " << nNth;
        const std::string strTree = DumpTree(doc);
        if (!attempt.bFailed) {
            EXPECT_EQ(1, attempt.nResult);
            EXPECT_EQ(strClean, strTree);
        } else {
            EXPECT_EQ(0, attempt.nResult) << "call " << nNth;
            // The open is the first call; every later one raises the file exception.
            EXPECT_EQ(nNth == 1 ? std::string("ECT020 ") + kNotFoundText : kIoErrorText, ReportLineOf(doc))
                << "call " << nNth;
            ExpectTagsArePrefix(strTree, strClean);
            // The document reads again as if nothing had happened.
            EXPECT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
            EXPECT_EQ(1, doc.ReadFile(strPath.c_str()));
            EXPECT_EQ(strClean, DumpTree(doc));
        }
        return attempt.bFailed && !HasFailure();
    });
    // Open, the reads (one per chunk and the one that finds the end) and the close.
    EXPECT_GE(nFailures, 4);
    EXPECT_FALSE(HasFailure()) << "first wrong at call " << nFailures;
}

INSTANTIATE_TEST_SUITE_P(ChunkSizes, FaultIoReadTest, ::testing::Values(COrvelDocument1::READ_CHUNK_SIZE, 7),
                         NumberedName("Chunk"));

TEST_F(FaultIoTest, EachFailingWriteCallIsReportedAndTheFileKeepsWholeLines) {
    for (const std::string& strMarkup : {std::string(kMarkup), LargeMarkup()}) {
        const std::string strPath = m_dir.PathOf("out.xml");
        const std::string strClean = WrittenMarkup(strMarkup);
        const std::string strTree = TreeOf(strMarkup);
        const int nDescriptors = fault::OpenDescriptorCount();
        long nFailures = fault::ForEachFailurePoint([&](long nNth) {
            COrvelDocument1 doc;
            EXPECT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
            EXPECT_EQ(1, doc.ReadString(strMarkup.c_str()));
            std::remove(strPath.c_str());
            fault::Attempt attempt = fault::WithFailingFileCall(nNth, [&] {
                return doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
            });
            EXPECT_FALSE(attempt.bRaised);
            EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
            EXPECT_EQ(strTree, DumpTree(doc));
            const std::string strFile = ReadBytes(strPath);
            if (!attempt.bFailed) {
                EXPECT_EQ(1, attempt.nResult);
                EXPECT_EQ(strClean, strFile);
            } else if (nNth == 1) {
                EXPECT_EQ(0, attempt.nResult);
                EXPECT_EQ(std::string("ECT030 ") + kOpenFailedText, ReportLineOf(doc));
                EXPECT_FALSE(std::ifstream(strPath).good()) << "a file that could not be opened was created";
            } else {
                EXPECT_EQ(0, attempt.nResult) << "call " << nNth;
                EXPECT_EQ(kIoErrorText, ReportLineOf(doc)) << "call " << nNth;
                ExpectFileFree(strPath);
                // The lines before the failing request, and no part of a line.
                ExpectPrefix(strFile, strClean);
                EXPECT_TRUE(strFile.empty() || strFile.back() == '\n');
                // The next write starts afresh.
                EXPECT_EQ(1, doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
                EXPECT_EQ(strClean, ReadBytes(strPath));
            }
            return attempt.bFailed && !HasFailure();
        });
        // Open, one call per line, the flush of the buffer and the close.
        EXPECT_GE(nFailures, 10);
        EXPECT_FALSE(HasFailure()) << "first wrong at call " << nFailures;
    }
}

TEST_F(FaultIoTest, FullDeviceIsReportedWithTheDiskFullText) {
    if (kFullDevice == nullptr) {
        GTEST_SKIP() << kNoFullDevice;
    }
    COrvelDocument1 doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    ASSERT_EQ(1, doc.ReadString(kMarkup));
    const int nDescriptors = fault::OpenDescriptorCount();
    EXPECT_EQ(0, doc.WriteFile(kFullDevice, ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ(kDiskFullText, ReportLineOf(doc));
    EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
    EXPECT_EQ(TreeOf(kMarkup), DumpTree(doc));
}

TEST_F(FaultIoTest, FileSizeLimitCutsTheFileAndIsReported) {
    if (!write_test::kHaveFileSizeLimit) {
        GTEST_SKIP() << write_test::kNoFileSizeLimit;
    }
    const std::string strMarkup = LargeMarkup();
    const std::string strClean = WrittenMarkup(strMarkup);
    const std::string strPath = m_dir.PathOf("limited.xml");
    COrvelDocument1 doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    ASSERT_EQ(1, doc.ReadString(strMarkup.c_str()));
    const int nDescriptors = fault::OpenDescriptorCount();
    std::string strFile;
    {
        write_test::FileSizeLimit limit(50000);
        EXPECT_EQ(0, doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
        EXPECT_EQ(kTooLargeText, ReportLineOf(doc));
        ExpectFileFree(strPath);
        // Reading is not limited: the cut file reads up to where it was cut.
        COrvelDocument1 reader;
        reader.Initialize(0, ORVEL_SPACEMODE_TRIM);
        EXPECT_EQ(0, reader.ReadFile(strPath.c_str()));
        EXPECT_EQ("ECT110", ReportOf(reader).strCode);
    }
    strFile = ReadBytes(strPath);
    EXPECT_EQ(50000u, strFile.size());
    ExpectPrefix(strFile, strClean);
    EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
    EXPECT_EQ(TreeOf(strMarkup), DumpTree(doc));
}

// A read error that is no interruption fails the read: the file reads no
// further, and nothing of it is taken for the end of the input.
// /proc/self/mem opens, and its first read (the page at address 0) gives EIO.
TEST_F(FaultIoTest, ReadErrorFailsTheRead) {
#if defined(_WIN32)
    GTEST_SKIP() << "no file of Windows fails its reads on demand; fault injection covers them";
#else
    const char* pszPath = "/proc/self/mem";
    if (std::FILE* pFile = std::fopen(pszPath, "rb")) {
        char c;
        const bool bFails = std::fread(&c, 1, 1, pFile) == 0 && std::ferror(pFile);
        std::fclose(pFile);
        if (!bFails) {
            GTEST_SKIP() << pszPath << " reads here";
        }
    } else {
        GTEST_SKIP() << pszPath << " cannot be opened here";
    }
    COrvelDocument1 doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    const int nDescriptors = fault::OpenDescriptorCount();
    EXPECT_EQ(0, doc.ReadFile(pszPath));
    const Report report = ReportOf(doc);
    EXPECT_EQ(report.strCode, "") << "the file exception's own text, without a code";
    EXPECT_NE(report.strMessage, "");
    EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
    EXPECT_EQ("", DumpTree(doc));
#endif
}

TEST_F(FaultIoTest, FolderAsFileNameCannotBeOpened) {
    const std::string strFolder = m_dir.PathOf("folder");
    ASSERT_TRUE(std::filesystem::create_directory(strFolder));
    COrvelDocument1 doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    ASSERT_EQ(1, doc.ReadString(kMarkup));
    const int nDescriptors = fault::OpenDescriptorCount();
    EXPECT_EQ(0, doc.ReadFile(strFolder.c_str()));
    EXPECT_EQ(std::string("ECT020 ") + kNotFoundText, ReportLineOf(doc));
    EXPECT_EQ(0, doc.WriteFile(strFolder.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
    EXPECT_EQ(std::string("ECT030 ") + kOpenFailedText, ReportLineOf(doc));
    EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
    EXPECT_EQ(TreeOf(kMarkup), DumpTree(doc));
}

TEST_F(FaultIoTest, FileHeldByAnotherWriterIsLeftAlone) {
    const std::string strPath = m_dir.Write("held.xml", kMarkup);
    COrvelDocument1 doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    {
        CFile writer;
        ASSERT_EQ(1, writer.Open(strPath.c_str(), CFile::modeWrite | CFile::shareExclusive));
        EXPECT_EQ(0, doc.ReadFile(strPath.c_str()));
        EXPECT_EQ(std::string("ECT020 ") + kNotFoundText, ReportLineOf(doc));
        EXPECT_EQ(0, doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
        EXPECT_EQ(std::string("ECT030 ") + kOpenFailedText, ReportLineOf(doc));
        writer.Close();  // read back once released: a writer on Windows denies every reader
    }
    EXPECT_EQ(kMarkup, ReadBytes(strPath)) << "the held file was emptied";
    EXPECT_EQ("", DumpTree(doc));
    EXPECT_EQ(1, doc.ReadFile(strPath.c_str()));
    EXPECT_EQ(TreeOf(kMarkup), DumpTree(doc));
    EXPECT_EQ(1, doc.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
}

}  // namespace
