// SPDX-License-Identifier: MIT
// What one read into a fresh document gives: the result, the report (code and
// message) and the tree, plus the error position; and the report a test
// expects, built from the code and the raw name of its suffix.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "ChunkedDocument.h"
#include "OrvelDocument1.h"
#include "ReadRouteScope.h"
#include "ReportOf.h"
#include "ShiftJisText.h"
#include "StepRelay.h"
#include "TreeDump.h"

struct ErrorPosition {
    int nFound = 0;  // what GetErrorPosition returned; the rest is meaningful only when 1
    long long nOffset = 0;
    int nLine = 0;
    int nColumn = 0;
    bool operator==(const ErrorPosition& other) const {
        return nFound == other.nFound && (nFound == 0 || (nOffset == other.nOffset && nLine == other.nLine &&
                                                          nColumn == other.nColumn));
    }
};

inline std::ostream& operator<<(std::ostream& out, const ErrorPosition& pos) {
    if (pos.nFound == 0) {
        return out << "no position";
    }
    return out << "offset " << pos.nOffset << ", line " << pos.nLine << ", column " << pos.nColumn;
}

inline ErrorPosition ErrorPositionOf(const COrvelDocument1& doc) {
    ErrorPosition pos;
    pos.nFound = doc.GetErrorPosition(pos.nOffset, pos.nLine, pos.nColumn);
    return pos;
}

// The document's last report as "<code> <message>", "<message>" without a
// code, or "" when the document never made one.
inline std::string ReportLine(const CVornBaseClass& object) {
    Report report = ReportOf(object);
    if (!report.bHeld) {
        return "";
    }
    return report.strCode.empty() ? report.strMessage : report.strCode + " " + report.strMessage;
}

struct ReadOutcome {
    int nResult = 0;
    std::string strReport;
    std::string strTree;
    ErrorPosition position;
    bool operator==(const ReadOutcome& other) const {
        return nResult == other.nResult && strReport == other.strReport && strTree == other.strTree &&
               position == other.position;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ReadOutcome& outcome) {
    return out << "result " << outcome.nResult << ", report \"" << outcome.strReport << "\", tree:\n"
               << outcome.strTree;
}

// Takes the outcome of the read that just returned nResult on doc.
inline ReadOutcome OutcomeOf(COrvelDocument1& doc, int nResult) {
    ReadOutcome outcome;
    outcome.nResult = nResult;
    outcome.strReport = ReportLine(doc);  // before DumpTree, which could add a report of its own
    outcome.position = ErrorPositionOf(doc);
    outcome.strTree = DumpTree(doc);
    return outcome;
}

// How a read takes its heads: in place (forced, whatever the test run forces),
// or step by step through a derived class's virtual table.
enum class ReadRoute { InPlace, BySteps };
const ReadRoute kReadRoutes[] = {ReadRoute::InPlace, ReadRoute::BySteps};

inline const char* RouteName(ReadRoute route) {
    return route == ReadRoute::InPlace ? "in place" : "by steps";
}

inline ReadOutcome ReadStringOutcome(const std::string& strInput, ReadRoute route = ReadRoute::InPlace) {
    ReadRouteScope forced(route == ReadRoute::InPlace ? ORVEL_READ_ROUTE_IN_PLACE : ORVEL_READ_ROUTE_CHOSEN);
    COrvelDocument1 plain;
    StepRelay<COrvelDocument1> relay;
    COrvelDocument1& doc = route == ReadRoute::InPlace ? plain : relay;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    int nResult = doc.ReadString(strInput.c_str());
    return OutcomeOf(doc, nResult);
}

inline ReadOutcome ReadFileOutcome(const std::string& strPath, int nChunkSize,
                                   ReadRoute route = ReadRoute::InPlace) {
    ReadRouteScope forced(route == ReadRoute::InPlace ? ORVEL_READ_ROUTE_IN_PLACE : ORVEL_READ_ROUTE_CHOSEN);
    ChunkedDocument plain(nChunkSize);
    StepRelay<ChunkedDocument> relay(nChunkSize);
    COrvelDocument1& doc = route == ReadRoute::InPlace ? static_cast<COrvelDocument1&>(plain) : relay;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    int nResult = doc.ReadFile(strPath.c_str());
    return OutcomeOf(doc, nResult);
}

// The UTF-8 text of the message of a markup error code.
inline std::string MarkupMessage(const std::string& strCode) {
    static const struct {
        const char* pszCode;
        const char* pszText;
    } kMessages[] = {
        {"ECT100", "開始タグの「>」が見つからない、または「>」の前に「<」があります。"},
        {"ECT110", "終了タグが見つかりません。"},
        {"ECT120", "終了タグの「>」が見つかりません。"},
        {"ECT130", "終了タグの名前が開始タグと一致しません。"},
        {"ECT140", "制御タグの「?>」が見つかりません。"},
        {"ECT150", "コメントタグの「-->」が見つかりません。"},
        {"ECT160", "開始タグが見つかりません。"},
        {"ECT170", "無効なタグが見つかりました。"},
        {"ECT200", "タグ属性の値が、「'」または「\"」で始まっていません。"},
        {"ECT210", "タグ属性の値が、「'」または「\"」で終わっていません。"},
        {"ECT220", "タグ属性の値終了の「'」または「\"」の後に空白・タグ終了以外の文字があります。"},
        {"ECT230", "無効なタグ属性が見つかりました。"},
        {"ECT240", "タグの入れ子が深すぎます。"},
        {"ECT250", "ファイルにNUL文字(0x00)が含まれています。"},
        {"ECT260", "データが大きすぎます。"},
        {"ECT270", "ドキュメントの読み込み中または書き込み中には実行できません。"},
    };
    for (const auto& message : kMessages) {
        if (strCode == message.pszCode) {
            return message.pszText;
        }
    }
    ADD_FAILURE() << "no markup error " << strCode;
    return "";
}

// The report line expected for a markup error under the current code page.
// strRaw is the start tag's name for ECT110/120/130 and the attribute's raw
// name for ECT200/220; the other codes have no suffix.
inline std::string ExpectedReport(const std::string& strCode, const std::string& strRaw = "") {
    std::string strLine = strCode + " " + MessageBytes(MarkupMessage(strCode));
    if (strCode == "ECT110" || strCode == "ECT120" || strCode == "ECT130") {
        strLine += "<" + strRaw + ">";
    } else if (strCode == "ECT200" || strCode == "ECT220") {
        strLine += MessageBytes("属性=") + "\"" + strRaw + "\"";
    } else {
        EXPECT_EQ(strRaw, "") << strCode << " has no suffix";
    }
    return strLine;
}
