// SPDX-License-Identifier: MIT
// WriteFile: the file form of the markup, the open mode of the output file and
// every way a write can fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ParamNames.h"
#include "SystemDevices.h"
#include "write_file_limits.h"
#include "write_helpers.h"
#include "write_probe_document.h"
#include "write_tree_text.h"
#include "write_worked_example.h"

namespace {

using namespace write_test;

// Each test gets a folder and a document of its own, and tags added under m_root are what m_doc
// writes. The parameterized suites below derive from this class too, so a change to a member
// reaches them as well.
class WriteFileTest : public ::testing::Test {
protected:
    CodePageScope m_codePage{65001};  // messages as UTF-8
    TempDir m_dir;
    // Members are built in declaration order: the path needs m_dir, and m_root needs m_doc. Moving
    // either above its source would use an object that is not built yet. Destruction runs the
    // other way, so the root handle goes before its document.
    const std::string m_strPath = m_dir.Path("out.xml");
    DocumentPtr m_doc = NewDocument();
    TagPtr m_root = RootOf(*m_doc);
};

struct EndOfLineCase {
    const char* pszLabel;
    // Held as int, not as the enumeration, so that the table can carry 0, 4 and -1 beside the
    // three named ends. The test casts it at the call.
    int nEndOfLine;
    const char* pszText;
};

class EndOfLineTest : public WriteFileTest, public ::testing::WithParamInterface<EndOfLineCase> {};

TEST_P(EndOfLineTest, WorkedExampleByteForByte) {
    BuildWorkedExample(*m_root);
    WriteBytes(m_strPath, std::string(1000, 'x'));  // longer than the markup: emptied first
    EXPECT_EQ(1, m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS,
                                  static_cast<ORVEL_ENDOFLINE>(GetParam().nEndOfLine)));
    EXPECT_EQ(WorkedExampleFile(GetParam().pszText), ReadBytes(m_strPath));
    EXPECT_FALSE(HasReport(*m_doc));
}

// The last three rows pass numbers other than the three named ends. The write still returns 1 and
// makes no report; the lines just follow one another with an empty end.
INSTANTIATE_TEST_SUITE_P(Ends, EndOfLineTest,
                         ::testing::Values(EndOfLineCase{"CrLf", ORVEL_ENDOFLINE_CRLF, "\r\n"},
                                           EndOfLineCase{"Lf", ORVEL_ENDOFLINE_LF, "\n"},
                                           EndOfLineCase{"Cr", ORVEL_ENDOFLINE_CR, "\r"},
                                           EndOfLineCase{"Zero", 0, ""}, EndOfLineCase{"Four", 4, ""},
                                           EndOfLineCase{"Negative", -1, ""}),
                         [](const ::testing::TestParamInfo<EndOfLineCase>& info) {
                             // The label becomes the end of the test name, so it must be unique
                             // and hold letters, digits or underscores alone.
                             return info.param.pszLabel;
                         });

// Each level below the top adds four spaces, so <b> gets 4 and <c> gets 8. Three things are absent
// from the file: the value "hidden", because <a> has children; the value "v" of the control tag;
// and the white space at both ends of a value. The tab in <d> thus shrinks to nothing, yet the tag
// is written as <d></d>, not in the short form that a null value gives.
TEST_F(WriteFileTest, LinesIndentedByDepthWithBytesUnchanged) {
    TagPtr a = AddChild(*m_root, "a", "hidden");
    TagPtr b = AddChild(*a, "b", nullptr);
    AddChild(*b, "c", " one\r\ntwo\rthree\n ");  // line ends inside a value: kept, not re-indented
    AddChild(*b, "multi\nline", nullptr, ORVEL_TAGMODE_COMMENT);
    AddChild(*a, "d", "\t");
    AddChild(*m_root, "pi", "v", ORVEL_TAGMODE_CONTROL);
    const std::string strTreeBefore = TreeText(*m_doc);
    EXPECT_EQ(1, m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
    EXPECT_EQ(
        "<a>\n"
        "    <b>\n"
        "        <c>one\r\ntwo\rthree</c>\n"
        "        <!--multi\nline-->\n"
        "    </b>\n"
        "    <d></d>\n"
        "</a>\n"
        "<?pi?>\n",
        ReadBytes(m_strPath));
    // Writing must only read the tree, so its text form is compared from before and after.
    EXPECT_EQ(strTreeBefore, TreeText(*m_doc));
}

// No tags is a success, not an error: an existing file is cut to zero bytes, and a missing one is
// created empty.
TEST_F(WriteFileTest, EmptyTreeGivesAnEmptyFile) {
    WriteBytes(m_strPath, "old content");
    EXPECT_EQ(1, m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ("", ReadBytes(m_strPath));
    const std::string strNew = m_dir.Path("new.xml");
    EXPECT_EQ(1, m_doc->WriteFile(strNew.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_TRUE(std::filesystem::exists(strNew));
    EXPECT_EQ("", ReadBytes(strNew));
    EXPECT_FALSE(HasReport(*m_doc));
}

TEST_F(WriteFileTest, CharacterCodeNeverChangesTheBytes) {
    // The names and values below are Shift-JIS, so this test sets code page 932 over the 65001 of
    // the fixture. Several of the characters have 0x5C, the backslash, as their second byte, which
    // byte-wise handling could mistake for a character of its own.
    CodePageScope shiftJis(932);
    TagPtr a = AddChild(*m_root, "\x82\xa0\x95\x5c", nullptr);  // あ表
    a->SetAttr("\x83\x5c", "\x82\x9f\x81\x40");                 // ソ = ぁ + ideographic space
    AddChild(*a, "\x94\x5c", "\xb1\x81\x5b");                   // 能: half-width ｱ, ー
    // A \x escape takes in all hex digits that follow it. When editing these strings, keep a
    // character such as a space, > or < after an escape, or split the literal.
    const std::string strExpected =
        "<\x82\xa0\x95\x5c \x83\x5c=\"\x82\x9f\x81\x40\">\r\n"
        "    <\x94\x5c>\xb1\x81\x5b</\x94\x5c>\r\n"
        "</\x82\xa0\x95\x5c>\r\n";
    // The element type is spelled out because the list mixes enumerators with the plain int 99,
    // from which no common type would be deduced. 99 is none of the four named codes, and gives
    // the same bytes as they do.
    for (int nCharCode : std::initializer_list<int>{ORVEL_CHARCODE_SJIS, ORVEL_CHARCODE_EUC,
                                                    ORVEL_CHARCODE_JIS, ORVEL_CHARCODE_UTF8, 99}) {
        SCOPED_TRACE(nCharCode);
        EXPECT_EQ(1, m_doc->WriteFile(m_strPath.c_str(), static_cast<ORVEL_CHARCODE>(nCharCode),
                                      ORVEL_ENDOFLINE_CRLF));
        EXPECT_EQ(strExpected, ReadBytes(m_strPath));
    }
}

TEST_F(WriteFileTest, UninitializedDocumentCreatesNothing) {
    // Initialize is left out on purpose: the write must fail before it reaches the file system, so
    // the path does not exist afterwards.
    COrvelDocument1 doc;
    EXPECT_EQ(0, doc.WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_TRUE(LastReportIs(doc, "初期化されていません。", ""));
    EXPECT_FALSE(std::filesystem::exists(m_strPath));
}

TEST_F(WriteFileTest, MissingNameTouchesNothing) {
    BuildWorkedExample(*m_root);
    // The cast gives both entries the type const char*. A bare nullptr has its own type, and the
    // list would not compile.
    for (const char* pszName : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(0, m_doc->WriteFile(pszName, ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
        EXPECT_TRUE(LastReportIs(*m_doc, "ファイル名を正しく指定してください。", "ECT010"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Folder()));
    // A refused name leaves the document usable: the same object then writes the whole example.
    EXPECT_EQ(1, m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ(WorkedExampleFile("\r\n"), ReadBytes(m_strPath));
}

TEST_F(WriteFileTest, UnopenableFileReportsEct030) {
    BuildWorkedExample(*m_root);
    const std::string strHeld = m_dir.Path("held.xml");
    WriteBytes(strHeld, "kept");
    CFile reader;  // a reader of the file denies writers
    ASSERT_EQ(1, reader.Open(strHeld.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary));
    // Three ways for the open to fail with the same report: the parent folder is missing, the file
    // name is empty, and the file is held by the reader above.
    for (const std::string& strPath : {m_dir.Path("missing/out.xml"), m_dir.Path(""), strHeld}) {
        SCOPED_TRACE(strPath);
        EXPECT_EQ(0, m_doc->WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
        EXPECT_TRUE(LastReportIs(*m_doc, "ファイルオープンに失敗しました。", "ECT030"));
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("missing")));
    EXPECT_EQ("kept", ReadBytes(strHeld));  // a refused open empties nothing
    // The same path has to work once the reader lets go, which shows that sharing alone caused the
    // refusal.
    reader.Close();
    EXPECT_EQ(1, m_doc->WriteFile(strHeld.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ(WorkedExampleFile("\r\n"), ReadBytes(strHeld));
}

TEST_F(WriteFileTest, FileIsExclusiveWhileWritten) {
    ProbeDocument writer;
    ASSERT_EQ(1, writer.Initialize(0, ORVEL_SPACEMODE_TRIM));
    TagPtr root = RootOf(writer);
    BuildWorkedExample(*root);
    DocumentPtr other = NewDocument();
    AddChild(*RootOf(*other), "other", nullptr);
    const std::string strOtherTree = TreeText(*other);
    writer.onLine = [&](int nLine, const char*) {
        // The hook runs once the given line has been written, so at 3 of the 6 lines the output
        // file is open and half done. The inner calls therefore meet a file that this thread
        // itself still holds.
        if (nLine == 3) {
            EXPECT_EQ(0, other->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
            EXPECT_TRUE(LastReportIs(*other, "ファイルオープンに失敗しました。", "ECT030"));
            // A file that exists but cannot be opened for reading is reported with the "not found"
            // text and ECT020, unlike the write, which gives ECT030.
            EXPECT_EQ(0, other->ReadFile(m_strPath.c_str()));
            EXPECT_TRUE(LastReportIs(*other, "ファイルが見つかりません。", "ECT020"));
            CFile reader;
            EXPECT_EQ(0, reader.Open(m_strPath.c_str(), CFile::modeRead | CFile::typeBinary));
        }
        return true;
    };
    EXPECT_EQ(1, writer.WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ(6, writer.nLinesWritten);
    EXPECT_EQ(WorkedExampleFile("\r\n"), ReadBytes(m_strPath));  // the refused writer emptied nothing
    // The refused read must not have cleared or replaced the tree of the other document.
    EXPECT_EQ(strOtherTree, TreeText(*other));
    // The writer object is still alive here, so the file must have been closed by the end of
    // WriteFile and not by the destructor.
    EXPECT_EQ(1, other->ReadFile(m_strPath.c_str()));  // free again once written
    EXPECT_EQ(1, other->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
}

// A document that replaces the protected steps the file form goes through.
class StepDocument : public ProbeDocument {
public:
    // Raised on each request for a line end and printed in the result, so the file itself shows
    // how many requests were made and in which order.
    int nEndsAsked = 0;
    std::vector<int> visited;  // tag positions, in the order written

protected:
    // The first request with ORVEL_ENDOFLINE_CR gives "#1/3" and a line feed: request number, then
    // the value passed in. An end string fetched once and reused would repeat the same number.
    CString GetEndOfLineString(ORVEL_ENDOFLINE eEndOfLine) override {
        return CString(
            ("#" + std::to_string(++nEndsAsked) + "/" + std::to_string(eEndOfLine) + "\n").c_str());
    }
    // The base class converts first and the braces go around its result, so "<" becomes "&lt;" and
    // then "{&lt;}". Braces in the file mark text that passed through this override.
    int ReplacePredefinedEntities(CString& strText, int nDirection) override {
        COrvelDocument1::ReplacePredefinedEntities(strText, nDirection);
        strText = CString(("{" + ToStd(strText) + "}").c_str());
        return 1;
    }
    // The position is noted before the base class goes down into the children, so a parent comes
    // ahead of them in the list.
    int WriteFileData(COrvelTagPosition pos) override {
        visited.push_back(pos.m_nIndex);
        return COrvelDocument1::WriteFileData(pos);
    }
};

TEST_F(WriteFileTest, ProtectedStepsAreCalledThroughTheVirtualTable) {
    StepDocument doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    TagPtr root = RootOf(doc);
    TagPtr a = AddChild(*root, "a", nullptr);
    a->SetAttr("x", "<");
    TagPtr b = AddChild(*a, "b", "&");
    AddChild(*b, "c", nullptr);
    // Three tags make five lines, since <a> and <b> have a start and an end line each, hence the
    // numbers #1 to #5. The "&" of <b> does not show, as an element with children is written
    // without its value.
    EXPECT_EQ(1, doc.WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CR));
    EXPECT_EQ(
        "<a x=\"{&lt;}\">#1/3\n"
        "    <b>#2/3\n"
        "        <c/>#3/3\n"
        "    </b>#4/3\n"
        "</a>#5/3\n",
        ReadBytes(m_strPath));
    // One visit per tag, parents first. The end lines of <a> and <b> come from the same visit as
    // their start lines.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), doc.visited);
}

// Tags added while the file is written: a new top-level tag is written, as the
// top-level count is read before every tag; a new child of an element whose
// children are being written is not, as that count is read once.
TEST_F(WriteFileTest, TagsAddedDuringTheWrite) {
    ProbeDocument doc;
    ASSERT_EQ(1, doc.Initialize(0, ORVEL_SPACEMODE_TRIM));
    TagPtr root = RootOf(doc);
    TagPtr list = AddChild(*root, "list", nullptr);
    AddChild(*list, "item", nullptr);
    doc.onLine = [&](int nLine, const char*) {
        if (nLine == 1) {
            AddChild(*list, "late-child", nullptr);
            AddChild(*root, "late-top", nullptr);
        }
        return true;
    };
    EXPECT_EQ(1, doc.WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF));
    EXPECT_EQ("<list>\n    <item/>\n</list>\n<late-top/>\n", ReadBytes(m_strPath));
}

class BadModeFileTest : public WriteFileTest, public ::testing::WithParamInterface<int> {
protected:
    ORVEL_TAGMODE BadMode() const { return static_cast<ORVEL_TAGMODE>(GetParam()); }

    // Shared check for a tag mode that cannot be written: the call returns 0 with a report, the
    // lines before the bad tag stay in the file, and the tree is as it was. strWritten is the
    // exact file content expected.
    void ExpectStops(const std::string& strWritten) {
        const std::string strTreeBefore = TreeText(*m_doc);
        EXPECT_EQ(0, m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
        EXPECT_TRUE(LastReportIs(*m_doc, kBadTagModeText, ""));
        EXPECT_EQ(strWritten, ReadBytes(m_strPath));
        EXPECT_EQ(strTreeBefore, TreeText(*m_doc));
    }
};

// <a> is complete when the bad tag is met. <c>, though valid, is not written after it.
TEST_P(BadModeFileTest, TopLevelTagStopsTheWrite) {
    TagPtr a = AddChild(*m_root, "a", nullptr);
    AddChild(*a, "b", "v");
    AddChild(*m_root, "bad", "v", BadMode());
    AddChild(*m_root, "c", nullptr);
    ExpectStops("<a>\r\n    <b>v</b>\r\n</a>\r\n");
}

// The failure passes up through <list>, so its end line is missing as well, and neither <end> nor
// <after> follows. The file is left as unfinished markup.
TEST_P(BadModeFileTest, NestedTagLeavesTheStartLine) {
    TagPtr list = AddChild(*m_root, "list", nullptr);
    AddChild(*list, "item", "x");
    TagPtr bad = AddChild(*list, "bad", nullptr, BadMode());
    AddChild(*bad, "inner", nullptr);
    AddChild(*list, "end", nullptr);
    AddChild(*m_root, "after", nullptr);
    ExpectStops("<list>\r\n    <item>x</item>\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, BadModeFileTest, ::testing::Values(0, 4, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // A minus sign is not allowed in a test name, so -1 becomes "Minus1".
                             return info.param < 0 ? "Minus" + std::to_string(-info.param)
                                                   : std::to_string(info.param);
                         });

// Three top-level tags whose lines are each nBytes long with CRLF.
std::vector<std::string> BuildThreeLines(COrvelTag1& root, std::size_t nBytes) {
    std::vector<std::string> lines;
    for (const char* pszName : {"a", "b", "c"}) {
        // The markup takes 9 bytes: 3 for the start tag, 4 for the end tag and 2 for CRLF. With
        // nBytes 20 the value is 11 letters long. nBytes must not be below 9, as the unsigned
        // subtraction would wrap to a huge length.
        const std::string strValue(nBytes - 9, *pszName);  // <a>...</a>\r\n
        AddChild(root, pszName, strValue.c_str());
        lines.push_back(std::string("<") + pszName + ">" + strValue + "</" + pszName + ">\r\n");
    }
    return lines;
}

// Line sizes: all three lines in the file layer's buffer at once; each line
// flushing the one before; each line larger than the buffer.
class WriteErrorTest : public WriteFileTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WriteErrorTest, FullDeviceReportsTheFileError) {
    if (kFullDevice == nullptr) {
        GTEST_SKIP() << kNoFullDevice;
    }
    BuildThreeLines(*m_root, GetParam());
    // With 20-byte lines all 60 bytes fit in the buffer, so the device can refuse them only when
    // the buffer is emptied. That late error has to come back as 0 as well.
    EXPECT_EQ(0, m_doc->WriteFile(kFullDevice, ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_TRUE(LastReportIs(*m_doc, FileExceptionText(CFileException::diskFull, ENOSPC), ""));
}

TEST_P(WriteErrorTest, SizeLimitOnTheThirdLineKeepsTheFirstTwo) {
    if (!kHaveFileSizeLimit) {
        GTEST_SKIP() << kNoFileSizeLimit;
    }
    const std::vector<std::string> lines = BuildThreeLines(*m_root, GetParam());
    const std::string strFirstTwo = lines[0] + lines[1];
    // The limit falls right at the start of the third line, then in its middle. For 20-byte lines
    // that is at 40 and at 50 bytes.
    for (std::size_t nIntoThird : {std::size_t{0}, GetParam() / 2}) {
        SCOPED_TRACE(nIntoThird);
        // Declared outside the block so that the result outlives the limit, which must be gone
        // before the checks and the later full write.
        int nResult;
        {
            FileSizeLimit limit(strFirstTwo.size() + nIntoThird);
            nResult = m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF);
        }
        EXPECT_EQ(0, nResult);
        EXPECT_TRUE(LastReportIs(*m_doc, FileExceptionText(CFileException::fileTooLarge, EFBIG), ""));
        const std::string strFile = ReadBytes(m_strPath);
        EXPECT_EQ(strFirstTwo, strFile.substr(0, strFirstTwo.size()));
        // How much of the third line arrives is left open: the file has to be a prefix of the full
        // text that holds two whole lines and falls short of the third.
        EXPECT_EQ(strFile, (strFirstTwo + lines[2]).substr(0, strFile.size()));
        EXPECT_LT(strFile.size(), strFirstTwo.size() + lines[2].size());
    }
    // With the limit lifted, the same document replaces the cut file with all three lines.
    EXPECT_EQ(1, m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ(strFirstTwo + lines[2], ReadBytes(m_strPath));
}

TEST_P(WriteErrorTest, FailedWriteRequestKeepsTheLinesBefore) {
    ProbeDocument writer;
    ASSERT_EQ(1, writer.Initialize(0, ORVEL_SPACEMODE_TRIM));
    const std::vector<std::string> lines = BuildThreeLines(*RootOf(writer), GetParam());
    writer.onLine = [](int nLine, const char*) {
        if (nLine == 2) {
            OrvelFaultFailFileCall(1);  // the third line's write request
        }
        return true;
    };
    EXPECT_EQ(0, writer.WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    // Zero disarms the fault, in case the write ended without using it up.
    OrvelFaultFailFileCall(0);
    EXPECT_EQ(2, writer.nLinesWritten);
    EXPECT_TRUE(LastReportIs(writer, FileExceptionText(CFileException::hardIO, EIO), ""));
    // Both earlier lines must reach the file even when they were still in the buffer at the time
    // of the failure.
    EXPECT_EQ(lines[0] + lines[1], ReadBytes(m_strPath));
}

INSTANTIATE_TEST_SUITE_P(LineSizes, WriteErrorTest, ::testing::Values(20, 40000, 100000),
                         NumberedName("Line"));

TEST_F(WriteFileTest, WriteKeepsNoStorage) {
    BuildThreeLines(*m_root, 100000);
    // Counted after the tree is built, so the tree is in both counts and a difference can come
    // only from the write.
    const long nLiveBlocks = OrvelFaultLiveBlocks();
    EXPECT_EQ(1, m_doc->WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));
    EXPECT_EQ(nLiveBlocks, OrvelFaultLiveBlocks());
}

// Memory fails at every allocation of a write in turn: the write either
// raises the exception before the file is opened, or reports it and leaves
// exactly the lines it had written.
TEST_F(WriteFileTest, MemoryFailureKeepsTheLinesWritten) {
    ProbeDocument writer;
    ASSERT_EQ(1, writer.Initialize(0, ORVEL_SPACEMODE_TRIM));
    TagPtr root = RootOf(writer);
    // lines[i] must match the line written at place i, since the loop below adds up the first
    // nLinesWritten entries. There are six: the start line, four items and the end line. The value
    // of the list is not among them, as it has children.
    std::vector<std::string> lines = {"<list-of-long-names attribute-name=\"attribute-value-0123\">\r\n"};
    TagPtr list = AddChild(*root, "list-of-long-names", "a value long enough to be allocated");
    list->SetAttr("attribute-name", "attribute-value-0123");
    for (int i = 0; i < 4; ++i) {
        const std::string strName = "item-with-long-name-" + std::to_string(i);
        const std::string strValue = "value-long-enough-" + std::to_string(i) + std::string(i * 20, '.');
        AddChild(*list, strName.c_str(), strValue.c_str());
        lines.push_back("    <" + strName + ">" + strValue + "</" + strName + ">\r\n");
    }
    lines.push_back("</list-of-long-names>\r\n");
    // Built before any fault is armed, so its own allocations are not among those that fail.
    const std::string strMemoryText = MemoryExceptionText();
    // This call fails on purpose, so that the document already holds a report when the live blocks
    // are counted. Without it, the first reported failure would add blocks for the report and look
    // like a leak.
    EXPECT_EQ(0, writer.WriteFile("", ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF));  // a report holds its text
    const long nLiveBlocks = OrvelFaultLiveBlocks();
    int nReported = 0;
    // Up to the first wrong step: a write that fails for another reason (a
    // full disk) would otherwise never succeed and the loop never end.
    for (long nFail = 1; !HasFailure(); ++nFail) {
        SCOPED_TRACE(nFail);
        // The old content tells the two failures apart: it survives if the file was not opened,
        // and is gone once it was.
        WriteBytes(m_strPath, "old");
        writer.nLinesWritten = 0;
        // -1 stays in place when WriteFile throws, which keeps that case apart from the 0 of a
        // reported failure.
        int nResult = -1;
        OrvelFaultFailAllocation(nFail);
        try {
            nResult = writer.WriteFile(m_strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF);
        } catch (CMemoryException* e) {
            // MFC throws this exception by pointer, and the handler that ends it has to release it
            // with Delete.
            e->Delete();
        }
        // Disarmed before the checks, which allocate memory themselves and would otherwise run
        // into the fault.
        OrvelFaultFailAllocation(0);
        EXPECT_EQ(nLiveBlocks, OrvelFaultLiveBlocks());  // nothing of the write is left behind
        if (nResult == 1) {
            break;
        }
        if (nResult == -1) {  // raised while the file object was made
            EXPECT_EQ("old", ReadBytes(m_strPath));
            continue;
        }
        ++nReported;
        EXPECT_TRUE(LastReportIs(writer, strMemoryText, ""));
        std::string strWritten;
        for (int i = 0; i < writer.nLinesWritten; ++i) {
            strWritten += lines[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(strWritten, ReadBytes(m_strPath)) << writer.nLinesWritten << " lines written";
    }
    // Guards against a loop that passes without testing much: more than three of the failures must
    // have come after the file was opened.
    EXPECT_GT(nReported, 3);
    std::string strAll;
    for (const std::string& strLine : lines) {
        strAll += strLine;
    }
    EXPECT_EQ(strAll, ReadBytes(m_strPath));
}

}  // namespace
