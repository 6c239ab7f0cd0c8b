// SPDX-License-Identifier: MIT
// The table of markup inputs, good and bad, that the reading tests run through
// ReadString and through ReadFile at several chunk sizes. Each case gives the
// tree that must result (see TreeDump.h) and, for a bad input, the code of the
// report and the raw name of its suffix. The tree of a failed read holds what
// was stored before the failure.
#pragma once

#include <ostream>
#include <string>

#include "ReadOutcome.h"

// Pairs one input with what a read of it must give, so that the same rows can check more than one
// way of reading. The tree is text in the form DumpTree writes, and ExpectedReport turns the code
// and raw name into the line that ReportLine makes from a document's real report. The rows hold a
// number and pointers to string literals, so there is nothing to allocate or free. A row does not
// switch the code page itself: nCodePage has to be current before the read and before
// ExpectedReport is called, since lead bytes and message bytes both depend on it.
struct ReadCase {
    // The one field that operator<< prints, so keep it distinct from the other labels or a failure
    // can't be traced to its row.
    const char* pszLabel;
    // Decides which bytes take the next one along, so the same input can have two outcomes.
    // "<a\x81/>" is an empty element under 65001, but under 932 the byte 81 takes the slash, the
    // tag becomes a start tag named "a\x81/" and the read ends in ECT110. Likewise A1 stands alone
    // under 932 and is a lead byte under 936.
    int nCodePage;
    const char* pszInput;
    // Each tag's line ends in a newline, and an empty string means that no tag was stored. The
    // trees assume ORVEL_SPACEMODE_TRIM, which ReadStringOutcome and ReadFileOutcome set: "  v
    // &amp; w  " gives [v & w]. Line ends inside a value survive and appear escaped, as in [x
    // \x0D\x0A y]. After a failure an element whose end tag was not accepted stands without its
    // value: "<a><b>y</b>" gives E[a] with no value, though its finished child keeps [y].
    const char* pszTree;
    // Has to be a code that MarkupMessage lists; for an unlisted one it records a test failure and
    // returns an empty text.
    const char* pszCode;  // null when the read succeeds
    // Given exactly as it stands in the input, white space included: "<a b = 1/>" reports "b "
    // because the name runs up to the equals sign. For end tag errors it is the start tag's name,
    // so "<a>x</b>" has "a" here, not "b". Leave it null for codes other than ECT110, 120, 130,
    // 200 and 220, since the free ExpectedReport fails the test when such a code comes with a
    // name.
    const char* pszRaw;   // the name in the report's suffix; null when it has none

    // Builds the line on each call instead of storing it in the row, because the message is
    // converted for the code page current at that moment. Calling it under another code page than
    // the read used would compare UTF-8 with Shift_JIS bytes. For ECT130 with the raw name "a" the
    // result is the code, a space, the message and then "<a>".
    std::string ExpectedReport() const {
        // A success gives "", which is also what ReportLine gives for a document without a report.
        // The leading :: is needed because this member hides the free function of the same name. A
        // null raw name becomes "" first, since a std::string must not be built from a null
        // pointer.
        return pszCode == nullptr ? "" : ::ExpectedReport(pszCode, pszRaw == nullptr ? "" : pszRaw);
    }
};

// GoogleTest finds this operator by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of ReadCase. The label alone is printed because the inputs can hold
// line ends and bytes that are not valid UTF-8.
inline std::ostream& operator<<(std::ostream& out, const ReadCase& readCase) {
    return out << readCase.pszLabel;
}

// Double-byte characters of code page 932 used below:
//   ぁ 82 9F and 書 8F 91 (second byte itself in the lead-byte range), あ 82 A0,
//   ideographic space 81 40. A lone 81 is a lead byte that takes whatever follows.
constexpr int kSjis = 932;
constexpr int kUtf8 = 65001;

// White space of 66 runs of one byte each, as input and as a dump shows it.
#define READ_CASES_SPACE_RUNS_8 " \n \n \n \n \n \n \n \n"
#define READ_CASES_SPACE_RUNS_66                                                                        \
    READ_CASES_SPACE_RUNS_8 READ_CASES_SPACE_RUNS_8 READ_CASES_SPACE_RUNS_8 READ_CASES_SPACE_RUNS_8     \
        READ_CASES_SPACE_RUNS_8 READ_CASES_SPACE_RUNS_8 READ_CASES_SPACE_RUNS_8 READ_CASES_SPACE_RUNS_8 \
        " \n"
#define READ_CASES_DUMPED_RUNS_8 " \\x0A \\x0A \\x0A \\x0A \\x0A \\x0A \\x0A \\x0A"
#define READ_CASES_DUMPED_RUNS_66                                                                           \
    READ_CASES_DUMPED_RUNS_8 READ_CASES_DUMPED_RUNS_8 READ_CASES_DUMPED_RUNS_8 READ_CASES_DUMPED_RUNS_8     \
        READ_CASES_DUMPED_RUNS_8 READ_CASES_DUMPED_RUNS_8 READ_CASES_DUMPED_RUNS_8 READ_CASES_DUMPED_RUNS_8 \
        " \\x0A"

inline const ReadCase kReadCases[] = {
    // Elements, attributes and values.
    {"WorkedExample", kUtf8, "<a x='1'>v<b/></a>", "E[a] [x]=[1] : [v]\n  E[b]\n", nullptr, nullptr},
    {"EmptyElement", kUtf8, "<a/>", "E[a]\n", nullptr, nullptr},
    {"EmptyElementWithSpace", kUtf8, "<a />", "E[a]\n", nullptr, nullptr},
    {"SlashInQuotesIsNoMark", kUtf8, "<a b='/'>v</a>", "E[a] [b]=[/] : [v]\n", nullptr, nullptr},
    {"LeadingWhiteSpace", kUtf8, "  \r\n<a>v</a>", "E[a] : [v]\n", nullptr, nullptr},
    {"TopLevelTagsAmongWhiteSpace", kUtf8, " \r\n<a/>\n\t<b x='1'/> \r\n", "E[a]\nE[b] [x]=[1]\n", nullptr,
     nullptr},
    {"TopLevelElementsWithContent", kUtf8, "<a></a>\r\n  <b></b>", "E[a]\nE[b]\n", nullptr, nullptr},
    {"AttributesInOrder", kUtf8, "<a b='1' c=\"2\"/>", "E[a] [b]=[1] [c]=[2]\n", nullptr, nullptr},
    {"WhiteSpaceAroundEquals", kUtf8, "<a b = '1' c=  '2'/>", "E[a] [b]=[1] [c]=[2]\n", nullptr, nullptr},
    {"AttributesOverLines", kUtf8, "<a\r\nb='1'\tc='2'\n/>", "E[a] [b]=[1] [c]=[2]\n", nullptr, nullptr},
    {"SpaceBeforeClosingBracket", kUtf8, "<a b='1' >v</a>", "E[a] [b]=[1] : [v]\n", nullptr, nullptr},
    {"EmptyAttributeValue", kUtf8, "<a b=''/>", "E[a] [b]=[]\n", nullptr, nullptr},
    {"OtherQuoteInsideValue", kUtf8, "<a b=\"it's\" c='say \"hi\"'/>", "E[a] [b]=[it's] [c]=[say \"hi\"]\n",
     nullptr, nullptr},
    {"AttributeNameWithSpace", kUtf8, "<a b c='1'/>", "E[a] [b c]=[1]\n", nullptr, nullptr},
    {"TabEndsName", kUtf8, "<a\tb='1'/>", "E[a] [b]=[1]\n", nullptr, nullptr},
    {"SpaceBeforeNameIsKept", kUtf8, "< a>v</ a>", "E[ a] : [v]\n", nullptr, nullptr},
    {"DuplicateAttributeKeepsLast", kUtf8, "<a x='1' x='2'/>", "E[a] [x]=[2]\n", nullptr, nullptr},
    {"ValuesTrimmed", kUtf8, "<a x=' 1 '>  v &amp; w  </a>", "E[a] [x]=[1] : [v & w]\n", nullptr, nullptr},
    {"ValueLineEndsTrimmed", kUtf8, "<a>\r\n\t x \r\n y \r\n</a>", "E[a] : [x \\x0D\\x0A y]\n", nullptr,
     nullptr},
    {"EmptyValue", kUtf8, "<a></a>", "E[a]\n", nullptr, nullptr},
    {"ValueAroundChild", kUtf8, "<a>x<b>y</b>z</a>", "E[a] : [xz]\n  E[b] : [y]\n", nullptr, nullptr},
    {"ValueAroundEmptyChild", kUtf8, "<a>x<b/>z</a>", "E[a] : [xz]\n  E[b]\n", nullptr, nullptr},
    // White space after text is kept only when more text follows, and then exactly.
    {"WhiteSpaceAfterTextBeforeEndTag", kUtf8, "<a>x<b/> \t\r\n  </a>", "E[a] : [x]\n  E[b]\n", nullptr,
     nullptr},
    {"WhiteSpaceBetweenTexts", kUtf8, "<a>x<b/> \t\n  <c/>  y</a>",
     "E[a] : [x \\x09\\x0A    y]\n  E[b]\n  E[c]\n", nullptr, nullptr},
    {"WhiteSpaceOfParentAroundChildText", kUtf8, "<a>x <b>y <c/> </b> z</a>",
     "E[a] : [x  z]\n  E[b] : [y]\n    E[c]\n", nullptr, nullptr},
    {"ManyWhiteSpaceRunsBetweenTexts", kUtf8,
     "<a>x<b/>" READ_CASES_SPACE_RUNS_66 "y<c/>" READ_CASES_SPACE_RUNS_66 "</a>",
     "E[a] : [x" READ_CASES_DUMPED_RUNS_66 "y]\n  E[b]\n  E[c]\n", nullptr, nullptr},
    {"CommentAndControlInContent", kUtf8, "<a>t<!-- c -->u<?p q='1'?>w</a>",
     "E[a] : [tuw]\n  M[ c ]\n  C[p] [q]=[1]\n", nullptr, nullptr},
    {"NestedElements", kUtf8, "<a><b><c>t</c></b><d/></a>", "E[a]\n  E[b]\n    E[c] : [t]\n  E[d]\n", nullptr,
     nullptr},
    {"GreaterThanInValue", kUtf8, "<a>1 > 2</a>", "E[a] : [1 > 2]\n", nullptr, nullptr},
    {"EndTagWithSpace", kUtf8, "<a>x</a >", "E[a] : [x]\n", nullptr, nullptr},
    {"EndTagWithLineEnd", kUtf8, "<a>x</a\r\n>", "E[a] : [x]\n", nullptr, nullptr},
    {"SlashNameElement", kUtf8, "</a>v<//a>", "E[/a] : [v]\n", nullptr, nullptr},

    // Entities.
    {"EntityInAttribute", kUtf8, "<a b='&lt;'/>", "E[a] [b]=[<]\n", nullptr, nullptr},
    {"AmpersandEntityDecodedLast", kUtf8, "<a>&amp;lt;</a>", "E[a] : [&lt;]\n", nullptr, nullptr},
    {"AllFiveEntities", kUtf8, "<a v='&quot;&apos;&gt;&lt;&amp;'>&quot;&apos;&gt;&lt;&amp;</a>",
     "E[a] [v]=[\"'><&] : [\"'><&]\n", nullptr, nullptr},
    {"OtherEntitiesStay", kUtf8, "<a>&amp;amp; &LT; &#60; &nbsp; &</a>",
     "E[a] : [&amp; &LT; &#60; &nbsp; &]\n", nullptr, nullptr},
    {"LtEntityInValue", kUtf8, "<a>1 &lt; 2</a>", "E[a] : [1 < 2]\n", nullptr, nullptr},
    {"NamesNotDecoded", kUtf8, "<a&amp; b&lt;='1'/>", "E[a&amp;] [b&lt;]=[1]\n", nullptr, nullptr},
    {"CommentNotDecoded", kUtf8, "<!-- &amp; <a x=1> -->", "M[ &amp; <a x=1> ]\n", nullptr, nullptr},

    // Control tags and comments.
    {"ControlTag", kUtf8, "<?xml version='1.0' encoding='x'?><r/>",
     "C[xml] [version]=[1.0] [encoding]=[x]\nE[r]\n", nullptr, nullptr},
    {"ControlTagWithoutAttributes", kUtf8, "<?pi?>", "C[pi]\n", nullptr, nullptr},
    {"ControlTagSpaceBeforeEnd", kUtf8, "<?a x='1' ?>", "C[a] [x]=[1]\n", nullptr, nullptr},
    {"ControlTagQuestionMarks", kUtf8, "<?a?\?><?a?b?>", "C[a?]\nC[a?b]\n", nullptr, nullptr},
    {"ControlNameKeepsLeadingSpace", kUtf8, "<? a?>", "C[ a]\n", nullptr, nullptr},
    {"GreaterThanOpensControlHead", kUtf8, "<?>?>", "C[>]\n", nullptr, nullptr},
    {"Comment", kUtf8, "<!-- note --><r/>", "M[ note ]\nE[r]\n", nullptr, nullptr},
    {"EmptyComment", kUtf8, "<!---->", "M[]\n", nullptr, nullptr},
    {"CommentSingleDashes", kUtf8, "<!-- a - b- -->", "M[ a - b- ]\n", nullptr, nullptr},
    {"DashGreaterThanInComment", kUtf8, "<!--->-->", "M[->]\n", nullptr, nullptr},

    // ECT100: the element head has no ">" or meets "<".
    {"LtInHead", kUtf8, "<a<b>", "", "ECT100", nullptr},
    {"HeadAtEnd", kUtf8, "<a", "", "ECT100", nullptr},
    {"BareLtInValue", kUtf8, "<a>1 < 2</a>", "E[a]\n", "ECT100", nullptr},
    // ECT110: the input ends before the end tag.
    {"ValueAtEnd", kUtf8, "<a>x", "E[a]\n", "ECT110", "a"},
    {"EndAfterChild", kUtf8, "<a><b/>", "E[a]\n  E[b]\n", "ECT110", "a"},
    {"EndAfterChildWithValue", kUtf8, "<a><b>y</b>", "E[a]\n  E[b] : [y]\n", "ECT110", "a"},
    {"EndTagAtTopLevel", kUtf8, "</a>", "E[/a]\n", "ECT110", "/a"},
    // ECT120: white space after the end tag's name, then no ">".
    {"EndTagWithAttribute", kUtf8, "<a>x</a b>", "E[a]\n", "ECT120", "a"},
    {"EndTagSpaceAtEnd", kUtf8, "<a>x</a ", "E[a]\n", "ECT120", "a"},
    // ECT130: the end tag's name differs.
    {"EndTagOtherCase", kUtf8, "<a>x</A>", "E[a]\n", "ECT130", "a"},
    {"EndTagOtherName", kUtf8, "<a>x</b>", "E[a]\n", "ECT130", "a"},
    {"EndTagLongerName", kUtf8, "<a>x</ab>", "E[a]\n", "ECT130", "a"},
    // Names over sixteen bytes that differ after their first byte.
    {"LongEndTagDiffersAfterFirstByte", kUtf8, "<abcdefghijklmnopq>x</aXXXXXXXXXXXXXXXX>",
     "E[abcdefghijklmnopq]\n", "ECT130", "abcdefghijklmnopq"},
    {"LongEndTagDiffersInItsMiddle", kUtf8, "<abcdefghijklmnopq>x</abcdefghiXklmnopq>",
     "E[abcdefghijklmnopq]\n", "ECT130", "abcdefghijklmnopq"},
    {"LongChildEndTagDiffersAfterFirstByte", kUtf8, "<r><abcdefghijklmnopq>x</aXXXXXXXXXXXXXXXX></r>",
     "E[r]\n  E[abcdefghijklmnopq]\n", "ECT130", "abcdefghijklmnopq"},
    {"EndTagSpaceBeforeName", kUtf8, "<a>x</ a>", "E[a]\n", "ECT130", "a"},
    {"EndTagSlashAfterName", kUtf8, "<a>x</a/>", "E[a]\n", "ECT130", "a"},
    {"EndTagNameAtEnd", kUtf8, "<a>x</a", "E[a]\n", "ECT130", "a"},
    {"EndTagOpenAtEnd", kUtf8, "<a>x</", "E[a]\n", "ECT130", "a"},
    {"EndTagWithoutLeadingSpace", kUtf8, "< a>v</a>", "E[ a]\n", "ECT130", " a"},
    {"ChildEndTagDiffers", kUtf8, "<a x='1'><b>t</c></a>", "E[a] [x]=[1]\n  E[b]\n", "ECT130", "b"},
    // ECT140: no "?>".
    {"ControlAtEnd", kUtf8, "<?xml", "", "ECT140", nullptr},
    {"ControlQuestionAtEnd", kUtf8, "<?a?", "", "ECT140", nullptr},
    {"ControlQuestionThenSpace", kUtf8, "<?a? >", "", "ECT140", nullptr},
    {"ControlOpenAtEnd", kUtf8, "<?", "", "ECT140", nullptr},
    {"ControlGreaterThanAtEnd", kUtf8, "<?>", "", "ECT140", nullptr},
    // ECT150: no "-->", or "--" inside.
    {"DoubleDashInComment", kUtf8, "<!-- a -- b -->", "", "ECT150", nullptr},
    {"TripleDashClose", kUtf8, "<!-- a --->", "", "ECT150", nullptr},
    {"CommentAtEnd", kUtf8, "<!-- a", "", "ECT150", nullptr},
    {"CommentDashAtEnd", kUtf8, "<!-- a -", "", "ECT150", nullptr},
    {"CommentDoubleDashAtEnd", kUtf8, "<!-- a --", "", "ECT150", nullptr},
    {"CommentOpenAtEnd", kUtf8, "<!--", "", "ECT150", nullptr},
    {"CommentDashGreaterThanAtEnd", kUtf8, "<!--->", "", "ECT150", nullptr},
    // ECT160: no tag where one must begin.
    {"EmptyInput", kUtf8, "", "", "ECT160", nullptr},
    {"WhiteSpaceOnly", kUtf8, "   \r\n\t", "", "ECT160", nullptr},
    {"TextBeforeTag", kUtf8, "x<a/>", "", "ECT160", nullptr},
    {"Doctype", kUtf8, "<!DOCTYPE x>", "", "ECT160", nullptr},
    {"SingleDashComment", kUtf8, "<!-x-->", "", "ECT160", nullptr},
    {"CData", kUtf8, "<![CDATA[x]]>", "", "ECT160", nullptr},
    {"LtAtEnd", kUtf8, "<", "", "ECT160", nullptr},
    {"BangAtEnd", kUtf8, "<!", "", "ECT160", nullptr},
    {"TextAfterTag", kUtf8, "<a/>x", "E[a]\n", "ECT160", nullptr},
    {"TextBetweenTags", kUtf8, "<a></a> x <b></b>", "E[a]\n", "ECT160", nullptr},
    {"LtAtEndOfValue", kUtf8, "<a>x<", "E[a]\n", "ECT160", nullptr},
    {"ByteOrderMark", kUtf8, "\xEF\xBB\xBF<a/>", "", "ECT160", nullptr},
    // ECT170: an empty head.
    {"EmptyHead", kUtf8, "<>", "", "ECT170", nullptr},
    {"EmptyHeadWithMark", kUtf8, "</>", "", "ECT170", nullptr},
    {"WhiteSpaceHead", kUtf8, "<   >", "", "ECT170", nullptr},
    {"EmptyControlHead", kUtf8, "<?\?>", "", "ECT170", nullptr},
    {"WhiteSpaceControlHead", kUtf8, "<? \t?>", "", "ECT170", nullptr},
    {"EmptyChildHead", kUtf8, "<a><></a>", "E[a]\n", "ECT170", nullptr},
    // ECT200: the value does not start with a quote.
    {"UnquotedValue", kUtf8, "<a b=1>", "", "ECT200", "b"},
    {"NothingAfterEquals", kUtf8, "<a b=>", "", "ECT200", "b"},
    {"WhiteSpaceAfterEquals", kUtf8, "<a b=  >", "", "ECT200", "b"},
    {"RawNameInSuffix", kUtf8, "<a b = 1/>", "", "ECT200", "b "},
    {"SecondTopLevelTagFails", kUtf8, "<a/><b x=1/>", "E[a]\n", "ECT200", "x"},
    {"ChildHeadFails", kUtf8, "<r><a/><b x=1/></r>", "E[r]\n  E[a]\n", "ECT200", "x"},
    // ECT210: the closing quote is missing.
    {"ClosingQuoteMissing", kUtf8, "<a b='1>", "", "ECT210", nullptr},
    {"HeadEndsAtFirstGt", kUtf8, "<a b='1>2'>", "", "ECT210", nullptr},
    {"OtherClosingQuote", kUtf8, "<a b=\"1'>", "", "ECT210", nullptr},
    // ECT220: something other than white space after the closing quote.
    {"NoSpaceBetweenAttributes", kUtf8, "<a b='1'c='2'>", "", "ECT220", "b"},
    {"SlashAfterValue", kUtf8, "<a b='1'/x>", "", "ECT220", "b"},
    {"DoubleSlashMark", kUtf8, "<a b='1'//>", "", "ECT220", "b"},
    // ECT230: an attribute without "=" or without a name.
    {"AttributeWithoutEquals", kUtf8, "<a b>", "", "ECT230", nullptr},
    {"AttributeWithoutName", kUtf8, "<a ='1'>", "", "ECT230", nullptr},
    {"LastAttributeWithoutEquals", kUtf8, "<a b='1' c>", "", "ECT230", nullptr},
    {"LaterAttributeWithoutName", kUtf8, "<a b='1' ='2'>", "", "ECT230", nullptr},

    // Double-byte characters: a lead byte takes the byte after it, whatever it is.
    {"SecondByteLeadBeforeMark", kSjis, "<a\x82\x9F/>", "E[a\x82\x9F]\n", nullptr, nullptr},
    {"SecondByteLeadBeforeSpace", kSjis, "<\x8F\x91 id='1'/>", "E[\x8F\x91] [id]=[1]\n", nullptr, nullptr},
    {"SecondByteLeadInEndTag", kSjis, "<a\x82\x9F>v</a\x82\x9F>", "E[a\x82\x9F] : [v]\n", nullptr, nullptr},
    {"SecondByteLeadThenAttribute", kSjis, "<a\x82\x9F x='\x8F\x91'/>", "E[a\x82\x9F] [x]=[\x8F\x91]\n",
     nullptr, nullptr},
    {"LeadTakesSlash", kSjis, "<a\x81/>", "E[a\x81/]\n", "ECT110", "a\x81/"},
    {"LeadTakesSlashEndTag", kSjis, "<a\x81/>v</a\x81/>", "E[a\x81/] : [v]\n", nullptr, nullptr},
    {"LeadTakesSpaceInName", kSjis, "<a\x81 b='1'/>", "E[a\x81 b='1']\n", nullptr, nullptr},
    {"LeadTakesGt", kSjis, "<a\x81>", "", "ECT100", nullptr},
    {"LeadTakesGtInName", kSjis, "<a\x81>>v</a\x81>>", "E[a\x81>] : [v]\n", nullptr, nullptr},
    {"LeadTakesLtInHead", kSjis, "<a\x81<b/>", "E[a\x81<b]\n", nullptr, nullptr},
    {"EndTagNameThenLeadByte", kSjis, "<a>x</a\x81>>", "E[a]\n", "ECT130", "a"},
    {"LeadByteAfterClosingQuote", kSjis, "<a b='1'\x82\xA0/>", "", "ECT220", "b"},
    {"LeadTakesLtInValue", kSjis, "<a>\x81<</a>", "E[a] : [\x81<]\n", nullptr, nullptr},
    {"LeadTakesQuote", kSjis, "<a x='\x81''/>", "E[a] [x]=[\x81']\n", nullptr, nullptr},
    {"LeadTakesEquals", kSjis, "<a b\x81=c='1'/>", "E[a] [b\x81=c]=[1]\n", nullptr, nullptr},
    {"DoubleByteValue", kSjis, "<a>\x82\xA0\x8F\x91</a>", "E[a] : [\x82\xA0\x8F\x91]\n", nullptr, nullptr},
    {"DoubleByteRightAfterLt", kSjis, "<\x82\xA0>v</\x82\xA0>", "E[\x82\xA0] : [v]\n", nullptr, nullptr},
    {"DoubleByteChildName", kSjis, "<a><\x82\xA0/></a>", "E[a]\n  E[\x82\xA0]\n", nullptr, nullptr},
    {"DoubleByteEndTagDiffers", kSjis, "<\x82\xA0>v</\x82\xA1>", "E[\x82\xA0]\n", "ECT130", "\x82\xA0"},
    {"IdeographicSpaceIsNoWhiteSpace", kSjis,
     "<a\x81\x40"
     "b='1'>\x81\x40x\x81\x40</a\x81\x40"
     "b='1'>",
     "E[a\x81\x40"
     "b='1'] : [\x81\x40x\x81\x40]\n",
     nullptr, nullptr},
    {"DoubleByteComment", kSjis, "<!--\x82\xA0 -\x82\xA0 -->", "M[\x82\xA0 -\x82\xA0 ]\n", nullptr, nullptr},
    {"LeadTakesDashInComment", kSjis, "<!--a\x81-->", "", "ECT150", nullptr},
    {"DashThenLeadTakesDash", kSjis, "<!--a-\x81-->", "", "ECT150", nullptr},
    {"LeadTakesQuestionMark", kSjis, "<?a\x81?>", "", "ECT140", nullptr},
    {"LeadTakesFirstQuestionMark", kSjis, "<?a\x81?\?>", "C[a\x81?]\n", nullptr, nullptr},
    {"DoubleByteBeforeTag", kSjis, "\x82\xA0<a/>", "", "ECT160", nullptr},
    {"LeadAtEndOfInput", kSjis, "\x81", "", "ECT160", nullptr},
    {"LeadAtEndAfterLt", kSjis, "<\x81", "", "ECT100", nullptr},
    {"LeadAtEndOfHead", kSjis, "<a\x81", "", "ECT100", nullptr},
    {"LeadAtEndOfValue", kSjis, "<a>\x81", "E[a]\n", "ECT110", "a"},
    {"LeadAtEndOfControl", kSjis, "<?a\x81", "", "ECT140", nullptr},
    {"LeadAtEndOfComment", kSjis, "<!--a\x81", "", "ECT150", nullptr},
    {"LeadAtEndAfterDash", kSjis, "<!--a-\x81", "", "ECT150", nullptr},
    {"ByteOrderMarkUnderShiftJis", kSjis, "\xEF\xBB\xBF<a/>", "", "ECT160", nullptr},
    {"HalfWidthKanaIsSingleByte", kSjis, "<a\xA1/>", "E[a\xA1]\n", nullptr, nullptr},
    {"GbkLeadTakesGt", 936, "<a\xA1>", "", "ECT100", nullptr},
    {"NoLeadBytesUnderUtf8", kUtf8, "<a\x81/>", "E[a\x81]\n", nullptr, nullptr},
};
