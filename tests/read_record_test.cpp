// SPDX-License-Identifier: MIT
// The read record: what a read changed that its tree does not show (trimmed
// attribute values, attributes replaced by a later one of equal name),
// counted, with the first one's place and names, on both routes.
#include <gtest/gtest.h>

#include <string>

#include "CodePageScope.h"
#include "OrvelReadRecord.h"
#include "OrvelReadRoute.h"
#include "OrvelTagDocument.h"
#include "ReadRouteScope.h"

namespace {
struct stRecordCase {
    const char* pszMarkup;
    int bNoCase;
    long long nTrimmed;
    long long nTrimmedOffset;  // in place: the value's first byte
    const char* pszTrimmedAttr;
    long long nReplaced;
    long long nReplacedOffset;  // in place: the tag's "<"
    const char* pszReplacedTag;
};

const stRecordCase kCases[] = {
    {"<r a='1' b=\"2\"><c d='x y'/></r>", 0, 0, 0, "", 0, 0, ""},
    {"<r>\n  <a x=' 1' y='2 ' z='3'/></r>", 0, 2, 12, "x", 0, 0, ""},
    {"<r a='\t'/>", 0, 1, 6, "a", 0, 0, ""},
    {"<r>\n<b x='1' x='2' y='1' y='3'/></r>", 0, 0, 0, "", 2, 4, "b"},
    {"<r x='1' X='2'/>", 0, 0, 0, "", 0, 0, ""},
    {"<r x='1' X='2'/>", 1, 0, 0, "", 1, 0, "r"},
    {"<?c v=' q' v='r'?><r/>", 0, 1, 7, "v", 1, 0, "c"},
    // A head that crosses no chunk but is long, and text around.
    {"<r>t<a b='1' c='2' d='3' e='4' f='5' g='6' h='7' i='8' j='9' b=' 0'/>u</r>", 0, 1, 64, "b", 1, 4, "a"},
};

class ReadRecordTest : public ::testing::TestWithParam<stRecordCase> {};

TEST_P(ReadRecordTest, CountsAndFirstPlaces) {
    const stRecordCase& c = GetParam();
    COrvelDocument1 doc;
    ASSERT_EQ(doc.Initialize(c.bNoCase, ORVEL_SPACEMODE_TRIM), 1);
    stOrvelReadRecord record;
    OrvelRecordReads(&doc, &record);
    ASSERT_EQ(doc.ReadString(c.pszMarkup), 1) << c.pszMarkup;
    const bool bInPlace = OrvelReadRouteOf(doc) == ORVEL_READ_ROUTE_IN_PLACE;
    const stOrvelFinding& trimmed = record.aFinding[ORVEL_FINDING_TRIMMED_ATTR];
    EXPECT_EQ(trimmed.nCount, c.nTrimmed) << c.pszMarkup;
    if (c.nTrimmed > 0) {
        EXPECT_STREQ(trimmed.strAttr.GetString(), c.pszTrimmedAttr);
        if (bInPlace) {
            EXPECT_EQ(trimmed.nOffset, c.nTrimmedOffset) << c.pszMarkup;
        }
    }
    const stOrvelFinding& replaced = record.aFinding[ORVEL_FINDING_REPLACED_ATTR];
    EXPECT_EQ(replaced.nCount, c.nReplaced) << c.pszMarkup;
    if (c.nReplaced > 0) {
        EXPECT_STREQ(replaced.strTag.GetString(), c.pszReplacedTag);
        if (bInPlace) {
            EXPECT_EQ(replaced.nOffset, c.nReplacedOffset) << c.pszMarkup;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadRecordTest, ::testing::ValuesIn(kCases));

// Line and column of the first finding; a read that is not asked records nothing.
TEST(ReadRecord, PositionAndOffUnlessAsked) {
    COrvelDocument1 doc;
    ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    stOrvelReadRecord record;
    OrvelRecordReads(&doc, &record);
    ASSERT_EQ(doc.ReadString("<r>\n\n  <a x=' 1'/></r>"), 1);
    const stOrvelFinding& trimmed = record.aFinding[ORVEL_FINDING_TRIMMED_ATTR];
    EXPECT_EQ(trimmed.nLine, 3);
    EXPECT_EQ(trimmed.nColumn, OrvelReadRouteOf(doc) == ORVEL_READ_ROUTE_IN_PLACE ? 9 : 13);
    EXPECT_STREQ(trimmed.strTag.GetString(), "a");
    OrvelRecordReads(&doc, nullptr);
    ASSERT_EQ(doc.ReadString("<b y=' 2' y='3'/>"), 1);
    EXPECT_EQ(trimmed.nCount, 1);
    EXPECT_EQ(record.aFinding[ORVEL_FINDING_REPLACED_ATTR].nCount, 0);
}
}  // namespace

namespace {
// What a write would lose or change, and the counts: one kind a case, the
// first finding's offset (in place) and names.
struct stLossCase {
    const char* pszMarkup;
    int nCodePage;
    ORVEL_READ_FINDING eKind;
    long long nCount;
    long long nOffset;  // in place: the text's first byte, the reference's "&", the tag's "<"
    const char* pszTag;
    const char* pszText;  // the reference; for UNREADABLE, the reason's number
};

const stLossCase kLossCases[] = {
    {"<p>Hello <b>world</b> again</p>", 65001, ORVEL_FINDING_LOST_TEXT, 1, 3, "p", ""},
    // Nested: the outer text begins first, though its element ends last.
    {"<r><p>x<b/></p>y<c/></r>", 65001, ORVEL_FINDING_LOST_TEXT, 2, 6, "p", ""},
    {"<r>t<p>x<b/></p><c/></r>", 65001, ORVEL_FINDING_LOST_TEXT, 2, 3, "r", ""},
    {"<r>  \n <a/>\n </r>", 65001, ORVEL_FINDING_LOST_TEXT, 0, 0, "", ""},
    {"<r a='&#8211;'><b>&nbsp;&amp;&lt;</b><c>&#x41;</c></r>", 65001, ORVEL_FINDING_CHANGED_REFERENCE, 3, 6,
     "r", "&#8211;"},
    // In lost text a reference is not counted; the five and a lone "&" are kept.
    {"<r>&copy;<b>&amp; & &quot;</b></r>", 65001, ORVEL_FINDING_CHANGED_REFERENCE, 0, 0, "", ""},
    {"<r><a>x\x82 </a><b x='y\x82\t'/></r>", 932, ORVEL_FINDING_UNREADABLE, 2, 3, "a", "2"},
    {"<r><a/ >t</a/></r>", 932, ORVEL_FINDING_UNREADABLE, 1, 3, "a/", "3"},
    {"<?c v='\x82\t'?><r><a>x\x82\xa0 </a></r>", 932, ORVEL_FINDING_UNREADABLE, 1, 0, "c", "1"},
    {"<r><a>x\xe3\x81 </a></r>", 65001, ORVEL_FINDING_UNREADABLE, 0, 0, "", ""},
};

class LossRecordTest : public ::testing::TestWithParam<stLossCase> {};

TEST_P(LossRecordTest, CountsAndFirstPlaces) {
    const stLossCase& c = GetParam();
    const CodePageScope codePage(c.nCodePage);
    COrvelDocument1 doc;
    ASSERT_EQ(doc.Initialize(0, ORVEL_SPACEMODE_TRIM), 1);
    stOrvelReadRecord record;
    record.bTagStarts = true;
    OrvelRecordReads(&doc, &record);
    ASSERT_EQ(doc.ReadString(c.pszMarkup), 1) << c.pszMarkup;
    const stOrvelFinding& finding = record.aFinding[c.eKind];
    EXPECT_EQ(finding.nCount, c.nCount) << c.pszMarkup;
    if (c.nCount == 0) {
        return;
    }
    if (c.eKind == ORVEL_FINDING_CHANGED_REFERENCE) {
        EXPECT_STREQ(finding.strText.GetString(), c.pszText);
    }
    if (c.eKind == ORVEL_FINDING_UNREADABLE) {
        EXPECT_EQ(std::to_string(finding.nWhy), c.pszText);
    }
    // By steps every finding stands at its tag's ">", which may make another one the first.
    if (OrvelReadRouteOf(doc) == ORVEL_READ_ROUTE_IN_PLACE) {
        EXPECT_STREQ(finding.strTag.GetString(), c.pszTag);
        EXPECT_EQ(finding.nOffset, c.nOffset) << c.pszMarkup;
        // Each tag's "<", in document order.
        ASSERT_EQ(record.arrTagStart.GetSize(), record.nTags);
        const std::string strMarkup = c.pszMarkup;
        for (int i = 0; i < record.arrTagStart.GetSize(); ++i) {
            EXPECT_EQ(strMarkup[static_cast<std::size_t>(record.arrTagStart[i])], '<') << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LossRecordTest, ::testing::ValuesIn(kLossCases));
}  // namespace
