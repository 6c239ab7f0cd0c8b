// SPDX-License-Identifier: MIT
// Inputs far beyond everyday documents: a tag with 100,000 attributes, an
// element with 1,000,000 children, a 50 MB value, a 50 MB comment, a 10 MB tag
// name and 1,000,000 levels of nesting. Each reads correctly, without a crash.
// That each costs time and memory in proportion to its size is measured by the
// benchmark's hostile rows (bench/, at N and 2N), not by timing tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LeakCheckedTest.h"
#include "OrvelTagDocument.h"
#include "ReadRouteScope.h"

namespace {

// Takes the length from the string instead of looking for the terminator, so a zero byte inside
// would not cut the result short.
std::string Str(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

// A document holding one read of a generated input.
class Read {
public:
    // Keeps the result of the read for the caller to judge, then fetches the root and its first
    // tag. The second call runs only if the first one succeeded.
    explicit Read(const std::string& strMarkup) {
        m_doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        m_nResult = m_doc.ReadString(strMarkup.c_str());
        if (m_doc.GetRootTag(&m_pRoot) && m_pRoot->GetTag(0, &m_pTop)) {
            return;
        }
        // The ASSERT macros return a value expression and cannot be used in a constructor, so the
        // failure is recorded this way.
        ADD_FAILURE() << "no top-level tag";
    }
    // The body runs before the members are destroyed, so both handles are given back while the
    // document still exists. A handle that was not obtained is still null and is skipped.
    ~Read() {
        if (m_pTop != nullptr) {
            m_pTop->Release();
        }
        if (m_pRoot != nullptr) {
            m_pRoot->Release();
        }
    }
    // A copy would release the same two handles a second time.
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;

    int Result() const { return m_nResult; }
    COrvelDocument1& Doc() { return m_doc; }
    COrvelTag1& Root() { return *m_pRoot; }
    COrvelTag1& Top() { return *m_pTop; }

private:
    COrvelDocument1 m_doc;
    COrvelTag1* m_pRoot = nullptr;
    COrvelTag1* m_pTop = nullptr;
    int m_nResult = 0;
};

class HostileInputTest : public LeakCheckedTest {
protected:
    // Reads make(n) and lets check judge the tree.
    void ExpectReads(const std::function<std::string(int)>& make, int nFull,
                     const std::function<void(Read&, int)>& check) {
        const std::string strMarkup = make(nFull);
        Read read(strMarkup);
        // A failed read leaves only this function, before check looks at the tree; the destructor
        // of read still gives back its handles.
        ASSERT_EQ(1, read.Result());
        check(read, nFull);
    }
};

TEST_F(HostileInputTest, TagWithAHundredThousandAttributes) {
    ExpectReads(
        [](int n) {
            std::string strMarkup = "<a";
            for (int i = 0; i < n; ++i) {
                // Name and value carry the same number, k0='0' up to k99999='99999', so each
                // attribute found can be checked against its own index.
                strMarkup += " k" + std::to_string(i) + "='" + std::to_string(i) + "'";
            }
            return strMarkup + "/>";
        },
        100000,
        [](Read& read, int n) {
            COrvelTag1& tag = read.Top();
            EXPECT_EQ(n, tag.GetAttrCount());
            CString strName;
            CString strValue;
            EXPECT_EQ(1, tag.GetAttr(n - 1, strName, strValue));
            EXPECT_EQ("k" + std::to_string(n - 1), Str(strName));
            EXPECT_EQ(std::to_string(n - 1), Str(strValue));
            // A lookup by name from the middle of the list, where the one above went by index to
            // its end.
            EXPECT_EQ("54321", Str(tag.GetAttr("k54321")));
            // One past the last name, k99999. It also begins with the existing name k10000, so a
            // comparison of beginnings alone would find it.
            EXPECT_EQ(0, tag.IsAttrExist("k100000"));
        });
}

TEST_F(HostileInputTest, ElementWithAMillionChildren) {
    ExpectReads(
        [](int n) {
            std::string strMarkup = "<list>";
            for (int i = 0; i < n; ++i) {
                // Even places hold a and odd places b. The last index, 999999, is therefore b and
                // the one before it a, which shows that the order of the children is kept.
                strMarkup += i % 2 ? "<b/>" : "<a/>";
            }
            return strMarkup + "</list>";
        },
        1000000,
        [](Read& read, int n) {
            COrvelTag1& list = read.Top();
            // A null name counts the children of every name.
            EXPECT_EQ(n, list.GetTagCount(nullptr));
            CString strName;
            CString strValue;
            EXPECT_EQ(1, list.GetTagNameAndValue(n - 1, strName, strValue));
            EXPECT_EQ("b", Str(strName));
            EXPECT_EQ(1, list.GetTagNameAndValue(n - 2, strName, strValue));
            EXPECT_EQ("a", Str(strName));
            // Valid indexes end at n - 1, so n itself must be refused.
            EXPECT_EQ(0, list.GetTagNameAndValue(n, strName, strValue));
        });
}

TEST_F(HostileInputTest, FiftyMegabyteValue) {
    ExpectReads(
        [](int n) { return "<v>  &lt;" + std::string(static_cast<std::size_t>(n), 'x') + "&amp;  </v>"; },
        50 * 1000 * 1000,
        [](Read& read, int n) {
            const std::string strValue = Str(read.Top().GetValue());
            // Trimming removes the two spaces at either end, and each of the two entities becomes
            // one character, so 50,000,000 x's give 50,000,002. It must hold before the substr
            // calls below, which count back from the end.
            ASSERT_EQ(static_cast<std::size_t>(n) + 2, strValue.size());
            EXPECT_EQ("<x", strValue.substr(0, 2));
            EXPECT_EQ("x&", strValue.substr(strValue.size() - 2));
            EXPECT_EQ(n, std::count(strValue.begin(), strValue.end(), 'x'));
        });
}

TEST_F(HostileInputTest, FiftyMegabyteComment) {
    // Dashes inside make the scan stop and look ahead all along the comment.
    ExpectReads(
        [](int n) {
            std::string strText;
            strText.reserve(static_cast<std::size_t>(n));
            // Adds whole groups of four while they fit. No group, nor the seam between two,
            // contains a double dash, so the comment can end only at its real terminator.
            while (strText.size() + 4 <= static_cast<std::size_t>(n)) {
                strText += "a-b ";
            }
            return "<!--" + strText + "--><r/>";
        },
        50 * 1000 * 1000,
        [](Read& read, int n) {
            const std::string strText = Str(read.Top().GetName());
            // The text of a comment is held as the name of its tag.
            EXPECT_EQ(ORVEL_TAGMODE_COMMENT, read.Top().GetTagMode());
            // The length rounded down to whole groups: 50,000,000 stays as it is, while an n of 10
            // would give 8.
            EXPECT_EQ(static_cast<std::size_t>(n / 4 * 4), strText.size());
            EXPECT_EQ("a-b a-b ", strText.substr(strText.size() - 8));
            // The comment and the element r after it, so the read went on past the end of the
            // comment.
            EXPECT_EQ(2, read.Root().GetTagCount(nullptr));
        });
}

TEST_F(HostileInputTest, TenMegabyteTagName) {
    ExpectReads(
        [](int n) {
            const std::string strName(static_cast<std::size_t>(n), 'n');
            // The name stands in the start tag, in an empty child and in the end tag, so the
            // markup is about 30 MB and the end tag must match over the full length.
            return "<" + strName + " k='v'>value<" + strName + "/></" + strName + ">";
        },
        10 * 1000 * 1000,
        [](Read& read, int n) {
            const std::string strName(static_cast<std::size_t>(n), 'n');
            EXPECT_EQ(strName, Str(read.Top().GetName()));
            EXPECT_EQ("v", Str(read.Top().GetAttr("k")));
            EXPECT_EQ("value", Str(read.Top().GetValue()));
            EXPECT_EQ(1, read.Top().GetTagCount(strName.c_str()));
        });
}

TEST_F(HostileInputTest, MillionLevelsOfNesting) {
    // The document's own route: by steps, the depth is bounded by the
    // caller's stack (small_stack_test).
    const ReadRouteScope ownRoute(ORVEL_READ_ROUTE_IN_PLACE);
    const auto make = [](int n) {
        std::string strMarkup;
        strMarkup.reserve(static_cast<std::size_t>(n) * 7 + 8);
        for (int i = 0; i < n; ++i) {
            strMarkup += "<a>";
        }
        strMarkup += "core";
        for (int i = 0; i < n; ++i) {
            strMarkup += "</a>";
        }
        return strMarkup;
    };
    ExpectReads(make, 1000000, [&](Read& read, int n) {
        // Down the only path, one handle at a time.
        COrvelTag1* pTag = &read.Top();
        pTag->AddRef();
        int nDepth = 1;
        for (COrvelTag1* pChild = nullptr; pTag->GetTag(0, &pChild); ++nDepth) {
            pTag->Release();
            pTag = pChild;
        }
        EXPECT_EQ(n, nDepth);
        EXPECT_EQ("core", Str(pTag->GetValue()));
        pTag->Release();
        // Written back at full depth, it is the input again.
        CString strOut;
        EXPECT_EQ(1, read.Doc().WriteString(strOut));
        EXPECT_TRUE(Str(strOut) == make(n)) << "the written markup differs";
    });
}

}  // namespace
