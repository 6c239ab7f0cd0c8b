// SPDX-License-Identifier: MIT
// The parallel read (SetReadThreads): whatever the cuts, the same result,
// report, error position, tree and tag positions as a serial read.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CodePageScope.h"
#include "FaultInjection.h"
#include "OrvelDocument1.h"
#include "OrvelParallelRead.h"
#include "OrvelReadRecord.h"
#include "OrvelSplitScan.h"
#include "OrvelTag.hpp"
#include "OrvelTagData1.h"
#include "ReadOutcome.h"
#include "TempFile.h"

namespace {
// Every read in the scope takes nThreads threads, cut at the offsets given
// (none: where the pre-scan cuts), whatever its size.
class ParallelScope {
public:
    explicit ParallelScope(int nThreads, const std::vector<std::size_t>& cuts = {})
        : m_nPrevious(OrvelForceReadThreads(nThreads)) {
        OrvelForceSplitPoints(cuts.data(), static_cast<int>(cuts.size()));
    }
    ~ParallelScope() {
        OrvelForceSplitPoints(nullptr, 0);
        OrvelForceReadThreads(m_nPrevious);
    }
    ParallelScope(const ParallelScope&) = delete;
    ParallelScope& operator=(const ParallelScope&) = delete;

private:
    int m_nPrevious;
};

// Each tag's position in the store, in document order.
std::string DumpPositions(COrvelDocument1& doc) {
    COrvelTagData1* pTree = COrvelParallelRead::TreeOf(doc);
    std::string strOut;
    std::vector<COrvelTagPosition> stack{pTree->GetRootPosition()};
    while (!stack.empty()) {
        const COrvelTagPosition pos = stack.back();
        stack.pop_back();
        strOut += std::to_string(pos.m_nIndex) + ' ';
        for (int i = pTree->GetTagCount(pos, nullptr) - 1; i >= 0; --i) {
            stack.push_back(pTree->GetTagPosition(pos, i));
        }
    }
    return strOut;
}

struct Outcome {
    ReadOutcome read;  // strTree empty for a tree too deep to dump
    std::string strPositions;
    bool operator==(const Outcome& other) const {
        return read.nResult == other.read.nResult && read.strReport == other.read.strReport &&
               read.position == other.read.position && read.strTree == other.read.strTree &&
               strPositions == other.strPositions;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << outcome.read << "positions " << outcome.strPositions << ", " << outcome.read.position;
}

// A read of strInput, into a fresh document or into one that already holds a
// tag (then the positions of the tags read follow it).
Outcome ReadOnce(const std::string& strInput, int bNoCase, bool bEarlier, bool bDump = true) {
    ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
    COrvelDocument1 doc;
    doc.Initialize(bNoCase, ORVEL_SPACEMODE_TRIM);
    if (bEarlier) {
        ParallelScope serial(1);
        EXPECT_EQ(1, doc.ReadString("<earlier/>"));
    }
    const int nResult = doc.ReadString(strInput.c_str());
    Outcome outcome;
    if (bDump) {
        outcome.read = OutcomeOf(doc, nResult);
    } else {
        outcome.read.nResult = nResult;
        outcome.read.strReport = ReportLine(doc);
        outcome.read.position = ErrorPositionOf(doc);
    }
    outcome.strPositions = DumpPositions(doc);
    return outcome;
}

Outcome SerialOutcome(const std::string& strInput, int bNoCase = 0, bool bEarlier = true, bool bDump = true) {
    ParallelScope serial(1);
    return ReadOnce(strInput, bNoCase, bEarlier, bDump);
}

Outcome ParallelOutcome(const std::string& strInput, int nThreads, const std::vector<std::size_t>& cuts,
                        int bNoCase = 0, bool bEarlier = true, bool bDump = true) {
    ParallelScope parallel(nThreads, cuts);
    return ReadOnce(strInput, bNoCase, bEarlier, bDump);
}

struct Case {
    const char* pszName;
    std::string strInput;
    int bNoCase;
};

const Case kCases[] = {
    {"records",
     "<?xml version='1.0'?>\n<r>\n  <a x='1'>t &amp; u</a>\n  <b/>\n  <c y=\"&lt;\">v<d/></c>\n</r>\n", 0},
    {"top_level_tags", "<!-- c <x> -->\n<a/>\n<b>t</b> <?p a>b?>\n<c/>", 0},
    {"mixed_content", "<r>head<a/>mid<b>x</b>tail</r>", 0},
    {"markup_in_comment_and_control", "<r><!-- <a> </r> --><a/><?p <b> ?><b/></r>", 0},
    {"name_with_space", "<r>< a>t</ a><b ></b ></r>", 0},
    {"duplicate_attributes", "<r><a x='1' x='2' y='3'/><a X='4' x='5'/></r>", 1},
    {"deep", "<a><a><a><a>t</a></a><b/></a></a>", 0},
    {"shift_jis", "<r><\x95\x5c a='\x83\x5c'>\x83\x5c\x81<</\x95\x5c><b>\x82\xa0</b></r>", 0},
    {"ect110", "<r><a>text<b/>", 0},
    {"ect120", "<r><a></a x></r>", 0},
    {"ect130", "<r><a></b></r>", 0},
    {"ect150", "<r><!-- open </r>", 0},
    {"ect160_text_after", "<r/><s/>x", 0},
    {"ect160_lt_at_end", "<r><a/><", 0},
    {"ect200", "<r><a/><a x=1/></r>", 0},
    {"end_tag_at_top", "<a/></a>", 0},
    {"white_space_only", " \n ", 0},
    {"lead_byte_at_end", "<r><a>\x82", 0},
};

class ParallelReadCase : public ::testing::TestWithParam<Case> {};

TEST_P(ParallelReadCase, OneCutAtEveryOffsetReadsAsSerially) {
    CodePageScope codePage(932);
    const Case& c = GetParam();
    for (bool bEarlier : {false, true}) {
        const Outcome serial = SerialOutcome(c.strInput, c.bNoCase, bEarlier);
        for (std::size_t i = 1; i < c.strInput.size(); ++i) {
            EXPECT_EQ(serial, ParallelOutcome(c.strInput, 2, {i}, c.bNoCase, bEarlier))
                << "cut at " << i << (bEarlier ? ", after an earlier read" : "");
        }
    }
}

TEST_P(ParallelReadCase, TwoCutsAtEveryPairOfOffsetsReadAsSerially) {
    CodePageScope codePage(932);
    const Case& c = GetParam();
    const Outcome serial = SerialOutcome(c.strInput, c.bNoCase);
    for (std::size_t i = 1; i < c.strInput.size(); ++i) {
        for (std::size_t j = i + 1; j < c.strInput.size(); ++j) {
            ASSERT_EQ(serial, ParallelOutcome(c.strInput, 3, {i, j}, c.bNoCase))
                << "cuts at " << i << ", " << j;
        }
    }
}

TEST_P(ParallelReadCase, PreScanCutsReadAsSerially) {
    CodePageScope codePage(932);
    const Case& c = GetParam();
    for (bool bEarlier : {false, true}) {
        const Outcome serial = SerialOutcome(c.strInput, c.bNoCase, bEarlier);
        for (int nThreads : {2, 3, 8}) {
            EXPECT_EQ(serial, ParallelOutcome(c.strInput, nThreads, {}, c.bNoCase, bEarlier))
                << nThreads << " threads" << (bEarlier ? ", after an earlier read" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ParallelReadCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.pszName);
                         });

// n records under one root element, each with children, attributes and text.
std::string Records(int n) {
    std::string strOut = "<?xml version='1.0'?>\n<catalog>\n";
    for (int i = 0; i < n; ++i) {
        const std::string strI = std::to_string(i);
        strOut += "    <record id='" + strI + "' kind=\"k" + std::to_string(i % 7) +
                  "\">\n        <title>T " + strI +
                  " &amp; more</title>\n        <items><item n='1'/><item n='2'>x</item></items>\n"
                  "        <note/>\n    </record>\n";
    }
    return strOut + "</catalog>\n";
}

TEST(ParallelReadTest, RecordsAreReadInPartsAsSerially) {
    // Parts of several record blocks each: their blocks change hands.
    const std::string strInput = Records(20000);
    for (bool bEarlier : {false, true}) {
        const Outcome serial = SerialOutcome(strInput, 0, bEarlier);
        for (int nThreads : {2, 3, 4, 8}) {
            const long nTaken = OrvelParallelReadsTaken();
            EXPECT_EQ(serial, ParallelOutcome(strInput, nThreads, {}, 0, bEarlier)) << nThreads << " threads";
            EXPECT_EQ(nTaken + 1, OrvelParallelReadsTaken()) << "the parts were not taken at " << nThreads;
        }
    }
}

TEST(ParallelReadTest, AnErrorInALaterPartIsReportedAsSerially) {
    // The first error by offset is the report, with its line and column,
    // wherever the parts are cut.
    std::string strInput = Records(2000);
    strInput.insert(strInput.size() / 2, "<bad x=1>");
    strInput.insert(strInput.size() * 3 / 4, "</wrong>");
    const Outcome serial = SerialOutcome(strInput);
    ASSERT_EQ(0, serial.read.nResult);
    for (int nThreads : {2, 3, 4, 8}) {
        EXPECT_EQ(serial, ParallelOutcome(strInput, nThreads, {})) << nThreads << " threads";
    }
}

TEST(ParallelReadTest, TheNestingLimitHoldsAcrossCuts) {
    // Elements open at a cut count towards the depth of those after it.
    std::string strInput;
    const int nDepth = 2000001;  // one past the limit
    for (int i = 0; i < nDepth; ++i) {
        strInput += "<a>";
    }
    const Outcome serial = SerialOutcome(strInput, 0, true, false);
    ASSERT_NE(std::string::npos, serial.read.strReport.find("ECT240"));
    EXPECT_EQ(serial, ParallelOutcome(strInput, 2, {strInput.size() / 2}, 0, true, false));
    // Deep, but within the limit: the element open at the cut gets the rest.
    strInput.resize(strInput.size() / 20);
    for (std::size_t i = strInput.size() / 3; i > 0; --i) {
        strInput += "</a>";
    }
    const Outcome deepSerial = SerialOutcome(strInput, 0, false, false);
    ASSERT_EQ(1, deepSerial.read.nResult);
    EXPECT_EQ(deepSerial,
              ParallelOutcome(strInput, 3, {strInput.size() / 3, strInput.size() / 2}, 0, false, false));
}

// A document that counts its ReadFileData calls and their sizes.
class CountingDocument : public COrvelDocument1 {
public:
    std::vector<int> calls;

protected:
    int ReadFileData(int nSize) override {
        const int nRead = COrvelDocument1::ReadFileData(nSize);
        calls.push_back(nRead);
        return nRead;
    }
};

struct FileOutcome {
    Outcome outcome;
    std::vector<int> calls;
};

FileOutcome ReadFileWith(const std::string& strPath, int nThreads) {
    ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
    ParallelScope threads(nThreads);
    CountingDocument doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    const int nResult = doc.ReadFile(strPath.c_str());
    FileOutcome file;
    file.outcome.read = OutcomeOf(doc, nResult);
    file.outcome.strPositions = DumpPositions(doc);
    file.calls = doc.calls;
    return file;
}

// What ReadFileData gives, call by call, for a file of n bytes read to its end.
std::vector<int> WholeFileCalls(std::size_t n) {
    std::vector<int> calls;
    const std::size_t nChunk = COrvelDocument1::READ_CHUNK_SIZE;
    for (; n >= nChunk; n -= nChunk) {
        calls.push_back(static_cast<int>(nChunk));
    }
    if (n > 0) {
        calls.push_back(static_cast<int>(n));
    }
    calls.push_back(0);
    return calls;
}

TEST(ParallelReadTest, ReadFileAsksForTheSameChunksAndReadsAsSerially) {
    TempDir dir;
    std::string strGood = Records(30000);  // several chunks
    std::string strZero = strGood;
    strZero[strZero.size() / 2] = 0;
    std::string strBad = strGood;
    strBad.insert(strBad.size() * 2 / 3, "<");
    for (const std::string* pInput : {&strGood, &strZero, &strBad}) {
        const std::string strPath = dir.Write("in.xml", *pInput);
        const FileOutcome serial = ReadFileWith(strPath, 1);
        for (int nThreads : {2, 4}) {
            const FileOutcome parallel = ReadFileWith(strPath, nThreads);
            EXPECT_EQ(serial.outcome, parallel.outcome) << nThreads << " threads";
            // The requests, in order; the whole file's, even where the markup fails before its end.
            EXPECT_EQ(pInput == &strZero ? serial.calls : WholeFileCalls(pInput->size()), parallel.calls)
                << nThreads << " threads";
        }
    }
}

TEST(ParallelReadTest, TheSettingTakesThreadsForALargeInputOnly) {
    const std::string strLarge = Records(60000);  // above the size read serially
    ASSERT_GT(strLarge.size(), static_cast<std::size_t>(kOrvelParallelMinBytes));
    const Outcome serial = SerialOutcome(strLarge);
    for (int nSetting : {0, 4}) {
        if (nSetting == 0 && std::thread::hardware_concurrency() < 2) {
            continue;  // one core: one thread
        }
        ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
        COrvelDocument1 doc;
        doc.SetReadThreads(nSetting);
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        ASSERT_EQ(1, doc.ReadString("<earlier/>"));
        const long nTaken = OrvelParallelReadsTaken();
        Outcome outcome;
        outcome.read = OutcomeOf(doc, doc.ReadString(strLarge.c_str()));
        outcome.strPositions = DumpPositions(doc);
        EXPECT_EQ(serial, outcome) << "setting " << nSetting;
        EXPECT_EQ(nTaken + 1, OrvelParallelReadsTaken()) << "setting " << nSetting;
        // A small input stays serial.
        EXPECT_EQ(1, doc.ReadString("<small/>"));
        EXPECT_EQ(nTaken + 1, OrvelParallelReadsTaken());
    }
    // A read by a host's steps stays on the caller's thread, whatever the setting.
    ReadRouteScope bySteps(ORVEL_READ_ROUTE_BY_STEPS);
    COrvelDocument1 doc;
    doc.SetReadThreads(8);
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    const long nTaken = OrvelParallelReadsTaken();
    EXPECT_EQ(1, doc.ReadString(strLarge.c_str()));
    EXPECT_EQ(nTaken, OrvelParallelReadsTaken());
}
TEST(ParallelReadTest, LongTextsAndListsOfEveryPartChangeHands) {
    // A text longer than a pool block and a child list longer than an arena
    // block are allocations of their own in a part's store: the merge hands
    // them over with the blocks, into a fresh document and into one with a tag.
    std::string strInput = "<r>\n";
    for (int i = 0; i < 8; ++i) {
        strInput += "<long>" + std::string(200000, static_cast<char>('a' + i)) + "</long>\n<list>";
        for (int k = 0; k < 20000; ++k) {
            strInput += "<i/>";
        }
        strInput += "</list>\n";
    }
    strInput += "</r>\n";
    for (bool bEarlier : {false, true}) {
        const Outcome serial = SerialOutcome(strInput, 0, bEarlier);
        for (int nThreads : {2, 3, 8}) {
            const long nTaken = OrvelParallelReadsTaken();
            EXPECT_EQ(serial, ParallelOutcome(strInput, nThreads, {}, 0, bEarlier)) << nThreads << " threads";
            EXPECT_EQ(nTaken + 1, OrvelParallelReadsTaken()) << "the parts were not taken at " << nThreads;
        }
    }
}

TEST(ParallelReadTest, RecordedReadsAndReadsWithoutTreeStaySerial) {
    // A recorded read's findings come from one reader, and a read without tree
    // holds a few chunks, never the whole input: neither takes threads.
    ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
    TempDir dir;
    const std::string strLarge = Records(60000);
    const std::string strPath = dir.Write("large.xml", strLarge);
    for (bool bWithoutTree : {false, true}) {
        COrvelDocument1 doc;
        doc.SetReadThreads(4);
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        stOrvelReadRecord record;
        if (bWithoutTree) {
            OrvelReadWithoutTree(&doc, 1);
        } else {
            OrvelRecordReads(&doc, &record);
        }
        const long nTaken = OrvelParallelReadsTaken();
        EXPECT_EQ(1, doc.ReadString(strLarge.c_str())) << bWithoutTree;
        EXPECT_EQ(1, doc.ReadFile(strPath.c_str())) << bWithoutTree;
        EXPECT_EQ(nTaken, OrvelParallelReadsTaken()) << bWithoutTree;
        OrvelRecordReads(&doc, nullptr);
    }
}

TEST(ParallelReadTest, TheCppFaceSetsTheThreads) {
    ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
    const std::string strLarge = Records(60000);
    std::string strSerial;
    {
        orvel::Document doc;
        ASSERT_TRUE(doc.load_string(strLarge));
        strSerial = doc.to_string();
    }
    orvel::Document doc;
    doc.set_read_threads(4);
    const long nTaken = OrvelParallelReadsTaken();
    ASSERT_TRUE(doc.load_string(strLarge));
    EXPECT_EQ(nTaken + 1, OrvelParallelReadsTaken());
    EXPECT_EQ(strSerial, doc.to_string());
    // A failure reports as the serial read does.
    std::string strBad = strLarge;
    strBad.insert(strBad.size() / 2, "</nope>");
    orvel::Document serialDoc;
    const orvel::Result serial = serialDoc.load_string(strBad);
    orvel::Document parallelDoc;
    parallelDoc.set_read_threads(4);
    const orvel::Result parallel = parallelDoc.load_string(strBad);
    EXPECT_FALSE(parallel);
    EXPECT_EQ(serial.code(), parallel.code());
    EXPECT_EQ(serial.message(), parallel.message());
    EXPECT_EQ(serialDoc.to_string(), parallelDoc.to_string());
}
TEST(ParallelReadTest, NoMemoryAnywhereReadsAsSeriallyOrReportsIt) {
    // An allocation that fails in a part, the pre-scan or the merge sends the
    // read back to the caller's thread, which reads the whole input; one that
    // fails there is the memory report. Nothing leaks either way.
    const std::string strInput = Records(300);
    for (bool bEarlier : {false, true}) {
        const Outcome serial = SerialOutcome(strInput, 0, bEarlier);
        ReadRouteScope inPlace(ORVEL_READ_ROUTE_IN_PLACE);
        ParallelScope parallel(3);
        const long nFailures = fault::ForEachFailurePoint([&](long nNth) {
            const long nLiveBefore = OrvelFaultLiveBlocks();
            std::string strTree;
            std::string strReport;
            fault::Attempt attempt;
            {
                COrvelDocument1 doc;
                if (!doc.Initialize(0, ORVEL_SPACEMODE_TRIM) || (bEarlier && !doc.ReadString("<earlier/>"))) {
                    return true;  // the failure came before the read
                }
                attempt =
                    fault::WithFailingAllocation(nNth, [&] { return doc.ReadString(strInput.c_str()); });
                strTree = DumpTree(doc);
                strReport = ReportLine(doc);
            }
            EXPECT_EQ(nLiveBefore, OrvelFaultLiveBlocks()) << "blocks left allocated, allocation " << nNth;
            EXPECT_FALSE(attempt.bRaised) << nNth;
            if (attempt.nResult == 1) {
                EXPECT_EQ(serial.read.strTree, strTree) << nNth;
            } else {
                EXPECT_EQ(0, attempt.nResult) << nNth;
                EXPECT_NE("", strReport) << nNth;
                EXPECT_EQ(std::string::npos, strReport.find("ECT")) << nNth << ": " << strReport;
            }
            return attempt.bFailed;
        });
        EXPECT_GT(nFailures, 10);
    }
}
}  // namespace
