// SPDX-License-Identifier: MIT
// The attribute list parser against a walk character by character, on random
// heads of up to 300 bytes (several blocks of the parser's masks) rich in white
// space, "=", quotes, lead bytes and second bytes that look like them, in three
// code pages: the same name, raw attributes, result and report code.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "DocumentFixture.h"
#include "OrvelCodePage.h"
#include "ReportOf.h"

namespace {

struct Split {
    int nResult = 0;
    std::string strCode;  // of the report, when it failed
    std::string strName;
    std::vector<std::pair<std::string, std::string>> attrs;
};

bool IsSpaceByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The grammar of attribute lists, walked one character at a time from the
// head's start: a lead byte and the byte after it are one character, and a
// lead byte in the last place takes the end of the head with it.
Split WalkSplit(const std::string& s) {
    const int n = static_cast<int>(s.size());
    const auto lead = [&](int i) { return OrvelIsLeadByte(static_cast<unsigned char>(s[i])) != 0; };
    const auto skipSpaces = [&](int i) {
        while (i < n && IsSpaceByte(s[i])) {
            ++i;
        }
        return i;
    };
    const auto find = [&](int i, auto stop) {
        while (i < n) {
            if (lead(i)) {
                if (i + 1 >= n) {
                    return n;
                }
                i += 2;
            } else if (stop(s[i])) {
                return i;
            } else {
                ++i;
            }
        }
        return n;
    };
    Split split;
    const auto fail = [&](const char* pszCode) {
        split.strCode = pszCode;
        return split;
    };
    int i = skipSpaces(0);
    if (i == n) {
        return fail("ECT170");
    }
    const int nNameEnd = find(i, IsSpaceByte);
    split.strName = s.substr(0, static_cast<std::size_t>(nNameEnd));
    i = nNameEnd;
    while (i < n) {
        i = skipSpaces(i + 1);
        if (i == n) {
            break;
        }
        const int nStart = i;
        const int nEq = find(i, [](char c) { return c == '='; });
        if (nEq == nStart || nEq == n) {
            return fail("ECT230");
        }
        i = skipSpaces(nEq + 1);
        if (i == n || (s[i] != '\'' && s[i] != '"')) {
            return fail("ECT200");
        }
        const char q = s[i];
        const int nOpen = i;
        const int nClose = find(nOpen + 1, [q](char c) { return c == q; });
        if (nClose == n) {
            return fail("ECT210");
        }
        if (nClose + 1 < n && !IsSpaceByte(s[nClose + 1])) {
            return fail("ECT220");
        }
        split.attrs.emplace_back(s.substr(nStart, nEq - nStart), s.substr(nOpen + 1, nClose - nOpen - 1));
        i = nClose + 1;
    }
    split.nResult = 1;
    return split;
}

// Keeps what the document's own StartTagTermCheck gives for the read's one head.
class SplitRecorder : public COrvelDocument1 {
public:
    Split split;

protected:
    int StartTagTermCheck(ORVEL_TAGMODE eMode, CString strHead, CString& strName,
                          CArray<COrvelTagAttr, COrvelTagAttr&>& arrAttr) override {
        split.nResult =
            COrvelDocument1::StartTagTermCheck(eMode, static_cast<CString&&>(strHead), strName, arrAttr);
        split.strName.assign(strName.GetString(), strName.GetLength());
        for (int i = 0; i < arrAttr.GetSize(); ++i) {
            split.attrs.emplace_back(
                std::string(arrAttr[i].strName.GetString(), arrAttr[i].strName.GetLength()),
                std::string(arrAttr[i].strValue.GetString(), arrAttr[i].strValue.GetLength()));
        }
        return split.nResult;
    }
};

// A head of mostly well-formed attributes, with pieces that break them and
// double-byte characters anywhere; never "<" or ">", never a last "/" or lead byte.
std::string RandomHead(std::mt19937& random) {
    static const char* const kPieces[] = {
        " ",     "  ",       "\t",     "\r\n", "=",        "'",        "\"",    "a",
        "bc",    "x1",       "&amp;",  "\x81", "\x82\x9F", "\x81\x40", "\x81=", "\x81'",
        "\x81 ", "\x9F\x9F", "\xE0\"", "\xA1", "\xFC\x81", "/",
    };
    const std::size_t nTarget = random() % 300;
    std::string s = random() % 4 == 0 ? " " : "";
    s += "t";
    while (s.size() < nTarget) {
        if (random() % 3 != 0) {
            s += random() % 5 == 0 ? "\t" : " ";
            s += random() % 2 ? "name" : "\x83\x41";
            s += random() % 6 == 0 ? " = " : "=";
            const char q = random() % 2 ? '\'' : '"';
            s += q;
            for (std::size_t k = random() % 12; k > 0; --k) {
                s += kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))];
            }
            s += q;
        } else {
            s += kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))];
        }
    }
    while (!s.empty() && (s.back() == '/' || OrvelIsLeadByte(static_cast<unsigned char>(s.back())))) {
        s.pop_back();
    }
    return s;
}

TEST(HeadSplitTest, AgreesWithAWalkCharacterByCharacter) {
    for (int nCodePage : {ORVEL_CP_SHIFT_JIS, ORVEL_CP_GBK, ORVEL_CP_UTF8}) {
        SCOPED_TRACE(nCodePage);
        CodePageScope codePage(nCodePage);
        std::mt19937 random(static_cast<unsigned>(nCodePage));
        for (int nCase = 0; nCase < 3000; ++nCase) {
            const std::string strHead = RandomHead(random);
            const Split expected = WalkSplit(strHead);
            SplitRecorder* pDoc = new SplitRecorder;
            pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
            const std::string strMarkup = "<" + strHead + ">";
            pDoc->ReadString(strMarkup.c_str());
            SCOPED_TRACE(strMarkup);
            EXPECT_EQ(pDoc->split.nResult, expected.nResult);
            if (expected.nResult == 0) {
                EXPECT_EQ(ReportOf(*pDoc).strCode, expected.strCode);
            }
            EXPECT_EQ(pDoc->split.strName, expected.strName);
            EXPECT_EQ(pDoc->split.attrs, expected.attrs);
            pDoc->Release();
        }
    }
}

}  // namespace
