// SPDX-License-Identifier: MIT
// Files over 2 GB open and read on every word size (32-bit systems need
// 64-bit offsets for them). The file is sparse: a few bytes of markup, then a
// hole, so the test writes almost nothing whatever the file's size.
#define _FILE_OFFSET_BITS 64

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelFile.h"
#include "ReportOf.h"
#include "TempFile.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

const std::uintmax_t kLargeSize = 2200000000u;  // past 2^31 bytes

class LargeFileTest : public LeakCheckedTest {
protected:
    void SetUp() override {
#if defined(_WIN32)
        GTEST_SKIP() << "CreateFileW opens files of any size, and a 2.2 GB file is not sparse on NTFS "
                        "unless marked so: it would take the disk space";
#else
        LeakCheckedTest::SetUp();
        m_strPath = m_dir.Write("large.tag", "<a/>");
        // Where the file system keeps no sparse files, the file takes its size.
        std::error_code error;
        const std::filesystem::space_info space = std::filesystem::space(m_dir.PathOf(""), error);
        if (!error && space.available < kLargeSize) {
            GTEST_SKIP() << "needs " << kLargeSize / 1000000
                         << " MB of free disk space, should the file system "
                         << "keep no sparse files; has " << space.available / 1000000;
        }
        std::filesystem::resize_file(m_strPath, kLargeSize);
        struct stat st;
        ASSERT_EQ(0, ::stat(m_strPath.c_str(), &st));
        ASSERT_EQ(kLargeSize, static_cast<std::uintmax_t>(st.st_size));
        if (static_cast<std::uintmax_t>(st.st_blocks) * 512 > (1u << 20)) {
            GTEST_SKIP() << "the temporary folder's file system keeps no sparse files";
        }
#endif
    }

    TempDir m_dir;
    std::string m_strPath;
};

TEST_F(LargeFileTest, OpensAndReadsItsFirstBytes) {
    CFile file;
    ASSERT_EQ(1, file.Open(m_strPath.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    char aBytes[8] = {};
    EXPECT_EQ(sizeof(aBytes), file.Read(aBytes, sizeof(aBytes)));
    EXPECT_EQ(std::string("<a/>\0\0\0\0", 8), std::string(aBytes, sizeof(aBytes)));
    file.Close();
}

// The tag is read; the hole's first zero byte ends the read (ECT250), not ECT020.
TEST_F(LargeFileTest, ReadFileReadsTheTagBeforeTheHole) {
    COrvelDocument1 doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    EXPECT_EQ(0, doc.ReadFile(m_strPath.c_str()));
    EXPECT_EQ("ECT250", ReportOf(doc).strCode);
    COrvelTag1* pRoot = nullptr;
    ASSERT_EQ(1, doc.GetRootTag(&pRoot));
    EXPECT_EQ(1, pRoot->GetTagCount(nullptr));
    pRoot->Release();
}

}  // namespace
