// The read record: what a read changed that its tree does not show (trimmed
// attribute values, attributes replaced by a later one of equal name),
// counted, with the first one's place and names, on both routes.
#include <gtest/gtest.h>

#include <string>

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
