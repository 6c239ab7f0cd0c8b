// SPDX-License-Identifier: MIT
// A derived step that calls a public operation of its own document while a
// read or write of it runs: Initialize, ReadString, ReadFile and WriteFile are
// refused with ECT270, and so is WriteString inside a read; WriteString inside
// a write runs and gives the whole markup. The outer operation goes on and
// gives what it gives without the call. An exception that leaves a read or a
// write closes its file and leaves the document ready for the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "LeakCheckedTest.h"
#include "OrvelDocument1.h"
#include "OrvelExceptions.h"
#include "ReadOutcome.h"
#include "ReportOf.h"
#include "TempFile.h"

namespace {

const char kMarkup[] = "<a x='1'>t<b>u</b></a><c/>";
const char kInner[] = "<inner/>";

enum class Step { ReadFileData, GetTagName, GetTagValue, WriteFileData, WriteStringData, WriteFileLineData };
enum class Call { Initialize, ReadString, ReadFile, WriteString, WriteFile };

const char* const kStepNames[] = {"ReadFileData",  "GetTagName",      "GetTagValue",
                                  "WriteFileData", "WriteStringData", "WriteFileLineData"};
const char* const kCallNames[] = {"Initialize", "ReadString", "ReadFile", "WriteString", "WriteFile"};

bool IsReadStep(Step step) {
    return step == Step::ReadFileData || step == Step::GetTagName || step == Step::GetTagValue;
}

// A document whose every step can act once, the first time it is called.
class ActingDocument : public COrvelDocument1 {
public:
    // bDeclared: the class declares the read and write steps its own, as a host
    // that replaces only ReadFileData and WriteFileLineData may.
    ActingDocument(Step step, bool bDeclared) : m_step(step) {
        if (bDeclared) {
            KeepOwnSteps(OWN_READ_STEPS | OWN_WRITE_STEPS);
        }
    }
    std::function<void()> act;
    bool bActed = false;

protected:
    int ReadFileData(int nSize) override {
        Act(Step::ReadFileData);
        return COrvelDocument1::ReadFileData(nSize);
    }
    int GetTagName(ORVEL_TAGMODE& eMode, CString& strName, CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr,
                   int& bEmptyTag) override {
        Act(Step::GetTagName);
        return COrvelDocument1::GetTagName(eMode, strName, arrAttr, bEmptyTag);
    }
    int GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) override {
        Act(Step::GetTagValue);
        return COrvelDocument1::GetTagValue(pos, static_cast<CString&&>(strName), strValue);
    }
    int WriteFileData(COrvelTagPosition pos) override {
        Act(Step::WriteFileData);
        return COrvelDocument1::WriteFileData(pos);
    }
    int WriteStringData(COrvelTagPosition pos, CString& strOut) override {
        Act(Step::WriteStringData);
        return COrvelDocument1::WriteStringData(pos, strOut);
    }
    int WriteFileLineData(const char* pszLine) override {
        Act(Step::WriteFileLineData);
        return COrvelDocument1::WriteFileLineData(pszLine);
    }

private:
    void Act(Step step) {
        if (step == m_step && !bActed && act) {
            bActed = true;
            act();
        }
    }
    Step m_step;
};

struct ReentryCase {
    Step step;
    Call call;
    bool bDeclared;
};

std::string CaseName(const ::testing::TestParamInfo<ReentryCase>& info) {
    return std::string(kStepNames[static_cast<int>(info.param.step)]) + "Calls" +
           kCallNames[static_cast<int>(info.param.call)] + (info.param.bDeclared ? "Declared" : "");
}

class ReentryTest : public LeakCheckedTest, public ::testing::WithParamInterface<ReentryCase> {
protected:
    void SetUp() override {
        LeakCheckedTest::SetUp();
        m_strInput = m_dir.Write("in.tag", kMarkup);
        m_strInnerInput = m_dir.Write("inner.tag", kInner);
        m_strOutput = m_dir.PathOf("out.tag");
        m_strInnerOutput = m_dir.PathOf("inner-out.tag");
        COrvelDocument1 plain;
        plain.Initialize(0, ORVEL_SPACEMODE_TRIM);
        plain.ReadString(kMarkup);
        m_strTree = DumpTree(plain);
        CString strOut;
        plain.WriteString(strOut);
        m_strMarkup = strOut.GetString();
        plain.WriteFile(m_strOutput.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
        m_strFile = ReadBytes(m_strOutput);
        std::filesystem::remove(m_strOutput);
    }

    int Inner(COrvelDocument1& doc, Call call, CString& strOut) const {
        switch (call) {
            case Call::Initialize:
                return doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
            case Call::ReadString:
                return doc.ReadString(kInner);
            case Call::ReadFile:
                return doc.ReadFile(m_strInnerInput.c_str());
            case Call::WriteString:
                return doc.WriteString(strOut);
            case Call::WriteFile:
                return doc.WriteFile(m_strInnerOutput.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
        }
        return -1;
    }

    TempDir m_dir;
    std::string m_strInput;
    std::string m_strInnerInput;
    std::string m_strOutput;
    std::string m_strInnerOutput;
    std::string m_strTree;
    std::string m_strMarkup;
    std::string m_strFile;
};

TEST_P(ReentryTest, RefusedOrRunWithoutHarmToTheOuterOperation) {
    const ReentryCase& c = GetParam();
    const bool bRead = IsReadStep(c.step);
    // The outer operations that call the step: both reads for the parse steps.
    const int nOuterKinds = c.step == Step::GetTagName || c.step == Step::GetTagValue ? 2 : 1;
    for (int nOuter = 0; nOuter < nOuterKinds; ++nOuter) {
        SCOPED_TRACE(nOuter);
        ActingDocument doc(c.step, c.bDeclared);
        ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
        if (!bRead) {
            ASSERT_EQ(doc.ReadString(kMarkup), 1);
        }
        int nInner = -1;
        std::string strInnerReport;
        CString strInnerOut;
        doc.act = [&] {
            nInner = Inner(doc, c.call, strInnerOut);
            strInnerReport = ReportLine(doc);
        };
        int nOuterResult;
        CString strOut;
        if (bRead) {
            nOuterResult = nOuter == 0 ? doc.ReadFile(m_strInput.c_str()) : doc.ReadString(kMarkup);
        } else if (c.step == Step::WriteStringData) {
            nOuterResult = doc.WriteString(strOut);
        } else {
            nOuterResult = doc.WriteFile(m_strOutput.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
        }
        ASSERT_TRUE(doc.bActed);
        EXPECT_EQ(nOuterResult, 1) << ReportLine(doc);
        if (bRead) {
            EXPECT_EQ(DumpTree(doc), m_strTree);
        } else if (c.step == Step::WriteStringData) {
            EXPECT_EQ(strOut.GetString(), m_strMarkup);
        } else {
            EXPECT_EQ(ReadBytes(m_strOutput), m_strFile);
        }
        if (!bRead && c.call == Call::WriteString) {
            EXPECT_EQ(nInner, 1);  // a write inside a write only reads the tree
            EXPECT_EQ(strInnerOut.GetString(), m_strMarkup);
        } else {
            EXPECT_EQ(nInner, 0);
            EXPECT_EQ(strInnerReport, ExpectedReport("ECT270"));
            EXPECT_EQ(strInnerOut.GetLength(), 0);
            EXPECT_FALSE(std::filesystem::exists(m_strInnerOutput)) << "a refused write touches nothing";
        }
        // The document goes on as before.
        EXPECT_EQ(doc.ReadString(kInner), 1);
    }
}

std::vector<ReentryCase> AllCases() {
    std::vector<ReentryCase> cases;
    for (Step step : {Step::ReadFileData, Step::GetTagName, Step::GetTagValue, Step::WriteFileData,
                      Step::WriteStringData, Step::WriteFileLineData}) {
        for (Call call :
             {Call::Initialize, Call::ReadString, Call::ReadFile, Call::WriteString, Call::WriteFile}) {
            cases.push_back({step, call, false});
            if (step == Step::ReadFileData || step == Step::WriteFileLineData) {
                cases.push_back({step, call, true});  // the steps the own routes call too
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, ReentryTest, ::testing::ValuesIn(AllCases()), CaseName);

// A step that throws: the host's own exception, or the memory exception.
enum class Thrown { HostException, MemoryException };

struct ThrowCase {
    Step step;
    Thrown thrown;
    bool bDeclared;
};

std::string ThrowCaseName(const ::testing::TestParamInfo<ThrowCase>& info) {
    return std::string(kStepNames[static_cast<int>(info.param.step)]) +
           (info.param.thrown == Thrown::HostException ? "ThrowsItsOwn" : "ThrowsMemory") +
           (info.param.bDeclared ? "Declared" : "");
}

class StepThrowTest : public LeakCheckedTest, public ::testing::WithParamInterface<ThrowCase> {
protected:
    TempDir m_dir;
};

// The exception reaches the caller (the memory exception of a file read or
// write is reported instead: result 0); either way the file is closed, others
// may open it at once, and the document reads and writes again.
TEST_P(StepThrowTest, FileClosedAndDocumentUsable) {
    const ThrowCase& c = GetParam();
    const std::string strInput = m_dir.Write("in.tag", kMarkup);
    const std::string strOutput = m_dir.PathOf("out.tag");
    ActingDocument doc(c.step, c.bDeclared);
    ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    const bool bRead = IsReadStep(c.step);
    if (!bRead) {
        ASSERT_EQ(doc.ReadString(kMarkup), 1);
    }
    doc.act = [&] {
        if (c.thrown == Thrown::HostException) {
            throw std::runtime_error("the host's own");
        }
        OrvelThrowMemoryException();
    };
    const bool bFile = c.step != Step::WriteStringData;
    bool bCaught = false;
    int nResult = -1;
    CString strOut;
    try {
        if (bRead) {
            nResult = doc.ReadFile(strInput.c_str());
        } else if (bFile) {
            nResult = doc.WriteFile(strOutput.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
        } else {
            nResult = doc.WriteString(strOut);
        }
    } catch (const std::runtime_error&) {
        bCaught = true;
    } catch (CMemoryException* e) {
        e->Delete();
        bCaught = true;
    }
    ASSERT_TRUE(doc.bActed);
    // Only the memory exception of a file read or write is taken and reported.
    const bool bReported = bFile && c.thrown == Thrown::MemoryException;
    EXPECT_EQ(bCaught, !bReported);
    if (bReported) {
        EXPECT_EQ(nResult, 0);
    }
    if (bFile) {
        const std::string& strPath = bRead ? strInput : strOutput;
        COrvelDocument1 other;  // neither a reader's nor a writer's lock is left
        other.Initialize(0, ORVEL_SPACEMODE_TRIM);
        other.ReadString("<other/>");
        EXPECT_EQ(other.WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF), 1)
            << ReportLine(other);
        EXPECT_EQ(other.ReadFile(strPath.c_str()), 1) << ReportLine(other);
    }
    doc.act = nullptr;
    ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    EXPECT_EQ(doc.ReadFile(strInput.c_str()), 1) << ReportLine(doc);
    CString strAgain;
    EXPECT_EQ(doc.WriteString(strAgain), 1);
    EXPECT_NE(strAgain.GetLength(), 0);
}

std::vector<ThrowCase> AllThrowCases() {
    std::vector<ThrowCase> cases;
    for (Step step : {Step::ReadFileData, Step::GetTagName, Step::WriteFileLineData, Step::WriteStringData}) {
        for (Thrown thrown : {Thrown::HostException, Thrown::MemoryException}) {
            cases.push_back({step, thrown, false});
            if (step == Step::ReadFileData || step == Step::WriteFileLineData) {
                cases.push_back({step, thrown, true});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, StepThrowTest, ::testing::ValuesIn(AllThrowCases()), ThrowCaseName);

}  // namespace
