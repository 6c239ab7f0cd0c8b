// SPDX-License-Identifier: MIT
// Allocation failures injected at every allocation of each public operation
// that allocates, one run per failure point: the memory exception is reported
// with its own text (the reads and WriteFile) or reaches the caller (the
// factory, Initialize, GetRootTag, the handle operations, WriteString and the
// creation of the file object), nothing leaks, and the document and every
// handle go on working.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "FaultInjection.h"
#include "LeakCheckedTest.h"
#include "OrvelTagDocument.h"
#include "ReportOf.h"
#include "TempFile.h"
#include "TreeDump.h"

namespace {

const char kMemoryText[] = "メモリが不足しています。";

// Texts longer than a string's inline storage, so that every step allocates.
const char kMarkup[] =
    "<?xml version='1.0' encoding='Shift_JIS'?><!-- a comment long enough to need storage -->"
    "<list id='an attribute value &amp; more' n='2'><item>x&lt;y, a value longer than the inline "
    "storage</item>"
    "<end/><wide a1='1' a2='2' a3='3' a4='4' a5='5' a6='6' a7='7' a8='8' a9='9' a10='10' a11='11' a12='12'"
    " a13='13' a14='14' a15='15' a16='16'/></list><tail>t</tail>";
const char kMore[] =
    "<more kind='a second attribute value of some length'>the text of the second read<child/>&amp;</more>"
    "<!-- a trailing comment of the second read -->";
// Texts too long for the store's pool blocks: each takes an allocation of its own.
const std::string kHugeName(1000000, 'n');
const std::string kHugeValue(1000000, 'v');
const char* const kLongName = kHugeName.c_str();
const char* const kLongValue = kHugeValue.c_str();

// The tree and markup a clean run gives, for comparing with what a failed run left.
struct Expected {
    std::string strTree;      // after reading kMarkup
    std::string strTreeMore;  // after reading kMarkup, then kMore
    std::string strString;    // WriteString of kMarkup's tree
    std::string strFile;      // WriteFile of it with line feeds
};

const Expected& Clean() {
    static const Expected s_expected = [] {
        Expected expected;
        TempDir dir;
        COrvelDocument1 doc;
        doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
        doc.ReadString(kMarkup);
        expected.strTree = DumpTree(doc);
        CString strOut;
        doc.WriteString(strOut);
        expected.strString.assign(strOut.GetString(), static_cast<std::size_t>(strOut.GetLength()));
        doc.WriteFile(dir.PathOf("clean.xml").c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
        expected.strFile = ReadBytes(dir.PathOf("clean.xml"));
        doc.ReadString(kMore);
        expected.strTreeMore = DumpTree(doc);
        return expected;
    }();
    return s_expected;
}

// The kind and name of each tag of a tree dump, in order.
std::vector<std::string> TagNames(const std::string& strDump) {
    std::vector<std::string> names;
    std::size_t nStart = 0;
    while (nStart < strDump.size()) {
        std::size_t nEnd = strDump.find('\n', nStart);
        names.push_back(strDump.substr(nStart, strDump.find(']', nStart) + 1 - nStart));
        nStart = nEnd + 1;
    }
    return names;
}

// A read is not undone: the tags left are the first tags of the clean read, in order.
void ExpectTagsArePrefix(const std::string& strDump, const std::string& strClean) {
    std::vector<std::string> left = TagNames(strDump);
    std::vector<std::string> clean = TagNames(strClean);
    ASSERT_LE(left.size(), clean.size()) << strDump;
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(clean[i], left[i]) << "tag " << i;
    }
}

void ExpectPrefix(const std::string& strPart, const std::string& strWhole) {
    EXPECT_EQ(strWhole.substr(0, strPart.size()), strPart);
}

void ExpectMemoryReport(const CVornBaseClass& object) {
    Report report = ReportOf(object);
    EXPECT_TRUE(report.bHeld);
    EXPECT_EQ("VornTagDocument", report.strComponent);
    EXPECT_EQ("OrvelDocument", report.strSource);
    EXPECT_EQ(kMemoryText, report.strMessage);
    EXPECT_EQ("", report.strCode);
}

std::string Str(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

COrvelTag1* Untouched() {
    static COrvelTag1 s_marker;
    return &s_marker;
}

// A document from the factory holding kMarkup's tree, with handles on some of
// its tags; everything is released when the scene ends.
class Scene {
public:
    Scene() {
        CVornBaseClass* pObject = nullptr;
        EXPECT_EQ(1, OrvelCreateInstance(CID_DOCUMENT, &pObject));
        m_pDoc = static_cast<COrvelDocument1*>(pObject);
        EXPECT_EQ(1, m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM));
        EXPECT_EQ(1, m_pDoc->ReadString(kMarkup));
        EXPECT_EQ(1, m_pDoc->GetRootTag(&m_pRoot));
        EXPECT_EQ(1, m_pRoot->GetTag("list", &m_pList));
        EXPECT_EQ(1, m_pList->GetTag("wide", &m_pWide));
        EXPECT_EQ(1, m_pRoot->GetTag("tail", &m_pTail));
    }
    ~Scene() {
        for (COrvelTag1* pTag : {m_pRoot, m_pList, m_pWide, m_pTail, pMade}) {
            if (pTag != nullptr && pTag != Untouched()) {
                pTag->Release();
            }
        }
        m_pDoc->Release();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    COrvelDocument1& Doc() { return *m_pDoc; }
    COrvelTag1& Root() { return *m_pRoot; }
    COrvelTag1& List() { return *m_pList; }
    COrvelTag1& Wide() { return *m_pWide; }
    COrvelTag1& Tail() { return *m_pTail; }

    // Every handle still reads and edits, and the document initializes and reads again.
    void ExpectUsable() {
        DumpChildren(*m_pRoot);
        EXPECT_EQ(1, m_pList->AddTag("later", "v", ORVEL_TAGMODE_NORMAL));
        EXPECT_EQ("v", Str(m_pList->GetTagValue("later", 0)));
        m_pWide->SetAttr("later", "w");
        EXPECT_EQ("w", Str(m_pWide->GetAttr("later")));
        m_pTail->SetValue("u");
        EXPECT_EQ("u", Str(m_pTail->GetValue()));
        EXPECT_EQ(1, m_pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM));
        EXPECT_EQ(1, m_pDoc->ReadString(kMarkup));
        EXPECT_EQ(Clean().strTree, DumpTree(*m_pDoc));
        CString strOut;
        EXPECT_EQ(1, m_pDoc->WriteString(strOut));
        EXPECT_EQ(Clean().strString, Str(strOut));
    }

    COrvelTag1* pMade = nullptr;  // a handle an operation hands out

private:
    COrvelDocument1* m_pDoc = nullptr;
    COrvelTag1* m_pRoot = nullptr;
    COrvelTag1* m_pList = nullptr;
    COrvelTag1* m_pWide = nullptr;
    COrvelTag1* m_pTail = nullptr;
};

using Check = std::function<void(Scene&, const fault::Attempt&, long)>;

class FaultAllocTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        LeakCheckedTest::SetUp();
        Clean();
    }

    // Runs op on a fresh scene with its 1st, 2nd, ... allocation failing until
    // it runs clean; check judges each run, then the scene must still be usable
    // and every block must come back once it is released.
    void ForEachFailingAllocation(const std::function<int(Scene&)>& op, const Check& check,
                                  const std::function<void(Scene&)>& prepare = nullptr) {
        long nFailures = fault::ForEachFailurePoint([&](long nNth) {
            const long nBlocks = OrvelFaultLiveBlocks();
            fault::Attempt attempt;
            {
                Scene scene;
                if (prepare) {
                    prepare(scene);
                }
                attempt = fault::WithFailingAllocation(nNth, [&] { return op(scene); });
                check(scene, attempt, nNth);
                scene.ExpectUsable();
            }
            EXPECT_EQ(nBlocks, OrvelFaultLiveBlocks())
                << "blocks leaked with allocation " << nNth << " failing";
            return attempt.bFailed && !HasFailure();
        });
        EXPECT_GT(nFailures, 0) << "the operation allocated nothing";
        EXPECT_FALSE(HasFailure()) << "first wrong at allocation " << nFailures;
    }

private:
    CodePageScope m_codePage{65001};
};

TEST_F(FaultAllocTest, FactoryPassesTheExceptionAndStoresNothing) {
    for (CIDTAGDOCUMENT eId : {CID_DOCUMENT, CID_TAG, CID_TAGDATA}) {
        const long nBlocks = OrvelFaultLiveBlocks();
        CVornBaseClass* pObject = Untouched();
        fault::Attempt attempt =
            fault::WithFailingAllocation(1, [&] { return OrvelCreateInstance(eId, &pObject); });
        EXPECT_TRUE(attempt.bFailed && attempt.bRaised) << "class id " << eId;
        EXPECT_EQ(Untouched(), pObject);
        EXPECT_EQ(nBlocks, OrvelFaultLiveBlocks());
        attempt = fault::WithFailingAllocation(2, [&] { return OrvelCreateInstance(eId, &pObject); });
        ASSERT_FALSE(attempt.bFailed) << "class id " << eId << " allocates more than its object";
        EXPECT_EQ(1, attempt.nResult);
        pObject->Release();
        EXPECT_EQ(nBlocks, OrvelFaultLiveBlocks());
    }
}

TEST_F(FaultAllocTest, InitializePassesTheExceptionOfTheStoreCreation) {
    ForEachFailingAllocation([](Scene& scene) { return scene.Doc().Initialize(1, ORVEL_SPACEMODE_TRIM); },
                             [](Scene& scene, const fault::Attempt& attempt, long) {
                                 // Handles obtained before keep the old tree whatever happened.
                                 EXPECT_EQ(Clean().strTree, DumpChildren(scene.Root()));
                                 if (attempt.bFailed) {
                                     EXPECT_TRUE(attempt.bRaised);
                                     EXPECT_FALSE(ReportOf(scene.Doc()).bHeld);
                                     // No tree to read into: the document is not initialized, and says so.
                                     EXPECT_EQ(0, scene.Doc().ReadString("<x/>"));
                                     EXPECT_EQ("初期化されていません。", ReportOf(scene.Doc()).strMessage);
                                     COrvelTag1* pRoot = Untouched();
                                     EXPECT_EQ(0, scene.Doc().GetRootTag(&pRoot));
                                     EXPECT_EQ(Untouched(), pRoot);
                                 } else {
                                     EXPECT_EQ(1, attempt.nResult);
                                     EXPECT_EQ("", DumpTree(scene.Doc()));
                                 }
                             });
}

TEST_F(FaultAllocTest, ReadStringReportsTheExceptionAndKeepsWhatWasRead) {
    ForEachFailingAllocation([](Scene& scene) { return scene.Doc().ReadString(kMore); },
                             [](Scene& scene, const fault::Attempt& attempt, long nNth) {
                                 EXPECT_FALSE(attempt.bRaised);
                                 const std::string strTree = DumpTree(scene.Doc());
                                 if (!attempt.bFailed) {
                                     EXPECT_EQ(1, attempt.nResult);
                                     EXPECT_EQ(Clean().strTreeMore, strTree);
                                     return;
                                 }
                                 // No storage for the input's copy is reported like every other failure.
                                 EXPECT_EQ(0, attempt.nResult);
                                 ExpectMemoryReport(scene.Doc());
                                 if (nNth == 1) {
                                     EXPECT_EQ(Clean().strTree, strTree);
                                 }
                                 ExpectTagsArePrefix(strTree, Clean().strTreeMore);
                             });
}

TEST_F(FaultAllocTest, ReadFileReportsTheExceptionAndGivesTheFileBack) {
    TempDir dir;
    const std::string strPath = dir.Write("more.xml", kMore);
    const int nDescriptors = fault::OpenDescriptorCount();
    ForEachFailingAllocation(
        [&](Scene& scene) { return scene.Doc().ReadFile(strPath.c_str()); },
        [&](Scene& scene, const fault::Attempt& attempt, long nNth) {
            EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
            CFile writer;
            EXPECT_EQ(1, writer.Open(strPath.c_str(), CFile::modeWrite | CFile::shareExclusive))
                << "the file is still held";
            writer.Abort();
            const std::string strTree = DumpTree(scene.Doc());
            const Report report = ReportOf(scene.Doc());
            if (attempt.bFailed && nNth == 1) {
                // The file object itself could not be made: before the guarded steps.
                EXPECT_TRUE(attempt.bRaised);
                EXPECT_FALSE(report.bHeld);
                EXPECT_EQ(Clean().strTree, strTree);
                return;
            }
            EXPECT_FALSE(attempt.bRaised);
            if (!attempt.bFailed) {
                EXPECT_EQ(1, attempt.nResult);
                EXPECT_FALSE(report.bHeld);
                EXPECT_EQ(Clean().strTreeMore, strTree);
                return;
            }
            // Every failure, the storage of a chunk included (even the last, empty one:
            // the end of the file is not known before it is read), is the memory report.
            EXPECT_EQ(0, attempt.nResult);
            ExpectMemoryReport(scene.Doc());
            ExpectTagsArePrefix(strTree, Clean().strTreeMore);
        });
}

// A document whose chunk storage runs out after the first chunk.
class ChunkStorageRunsOut : public COrvelDocument1 {
protected:
    int ReadFileData(int nSize) override {
        return ++m_nCalls == 1 ? COrvelDocument1::ReadFileData(nSize) : -1;
    }

private:
    int m_nCalls = 0;
};

TEST_F(FaultAllocTest, ReadFileWithoutStorageForALaterChunkIsNoSuccess) {
    // The first chunk ends right after a whole top-level tag: ending the input
    // there would read half the file and call it a success.
    std::string strMarkup(COrvelDocument1::READ_CHUNK_SIZE - 4, ' ');
    strMarkup += "<a/><b/>";
    TempDir dir;
    const std::string strPath = dir.Write("two-chunks.xml", strMarkup);
    ChunkStorageRunsOut doc;
    doc.Initialize(0, ORVEL_SPACEMODE_TRIM);
    EXPECT_EQ(0, doc.ReadFile(strPath.c_str()));
    ExpectMemoryReport(doc);
}

TEST_F(FaultAllocTest, WriteStringPassesTheExceptionAndKeepsWhatWasAppended) {
    std::string strOut;
    ForEachFailingAllocation(
        [&](Scene& scene) {
            CString str("already there: ");
            int nResult = 0;
            try {
                nResult = scene.Doc().WriteString(str);
            } catch (CMemoryException*) {
                strOut = str.GetString();
                throw;
            }
            strOut = str.GetString();
            return nResult;
        },
        [&](Scene& scene, const fault::Attempt& attempt, long) {
            EXPECT_FALSE(ReportOf(scene.Doc()).bHeld);
            const std::string strWhole = "already there: " + Clean().strString;
            if (attempt.bFailed) {
                EXPECT_TRUE(attempt.bRaised);
                ExpectPrefix(strOut, strWhole);
                EXPECT_GE(strOut.size(), std::string("already there: ").size());
            } else {
                EXPECT_EQ(1, attempt.nResult);
                EXPECT_EQ(strWhole, strOut);
            }
            EXPECT_EQ(Clean().strTree, DumpTree(scene.Doc()));
        });
}

TEST_F(FaultAllocTest, WriteFileReportsTheExceptionAndClosesTheFile) {
    TempDir dir;
    const std::string strPath = dir.PathOf("out.xml");
    const int nDescriptors = fault::OpenDescriptorCount();
    ForEachFailingAllocation(
        [&](Scene& scene) {
            std::remove(strPath.c_str());
            return scene.Doc().WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF);
        },
        [&](Scene& scene, const fault::Attempt& attempt, long nNth) {
            EXPECT_EQ(nDescriptors, fault::OpenDescriptorCount());
            EXPECT_EQ(Clean().strTree, DumpTree(scene.Doc()));
            if (attempt.bFailed && nNth == 1) {
                // The file object itself could not be made: before the guarded steps.
                EXPECT_TRUE(attempt.bRaised);
                EXPECT_FALSE(ReportOf(scene.Doc()).bHeld);
                return;
            }
            EXPECT_FALSE(attempt.bRaised);
            const std::string strFile = ReadBytes(strPath);
            CFile writer;
            EXPECT_EQ(1, writer.Open(strPath.c_str(), CFile::modeWrite | CFile::shareExclusive))
                << "the file is still held";
            writer.Abort();
            if (!attempt.bFailed) {
                EXPECT_EQ(1, attempt.nResult);
                EXPECT_EQ(Clean().strFile, strFile);
                return;
            }
            EXPECT_EQ(0, attempt.nResult);
            ExpectMemoryReport(scene.Doc());
            // Every line written before the failure, and no part of a line.
            ExpectPrefix(strFile, Clean().strFile);
            EXPECT_TRUE(strFile.empty() || strFile.back() == '\n') << strFile;
        });
}

TEST_F(FaultAllocTest, GetRootTagPassesTheExceptionAndLeavesThePointer) {
    ForEachFailingAllocation(
        [](Scene& scene) {
            scene.pMade = Untouched();
            return scene.Doc().GetRootTag(&scene.pMade);
        },
        [](Scene& scene, const fault::Attempt& attempt, long) {
            EXPECT_FALSE(ReportOf(scene.Doc()).bHeld);
            if (attempt.bFailed) {
                EXPECT_TRUE(attempt.bRaised);
                EXPECT_EQ(Untouched(), scene.pMade);
            } else {
                EXPECT_EQ(1, attempt.nResult);
                EXPECT_EQ(Clean().strTree, DumpChildren(*scene.pMade));
            }
        });
}

// One handle operation: what it does, and what the tree shows when it failed or succeeded.
struct HandleCase {
    const char* pszName;
    std::function<void(Scene&)> prepare;  // before the failure is armed; may be empty
    std::function<int(Scene&)> op;
    std::function<void(Scene&)> expectUnchanged;
    std::function<void(Scene&)> expectDone;
};

std::ostream& operator<<(std::ostream& out, const HandleCase& handleCase) {
    return out << handleCase.pszName;
}

const HandleCase kHandleCases[] = {
    {"AddTagWithValue",
     // A full child list of 65536 entries: the next one needs a list of its own.
     [](Scene& s) {
         while (s.List().GetTagCount(nullptr) < 65536) {
             s.List().AddTag("c", nullptr, ORVEL_TAGMODE_NORMAL);
         }
     },
     [](Scene& s) { return s.List().AddTag(kLongName, kLongValue, ORVEL_TAGMODE_NORMAL); },
     [](Scene& s) {
         EXPECT_EQ(65536, s.List().GetTagCount(nullptr));
         EXPECT_EQ(0, s.List().IsTagExist(kLongName, 0));
     },
     [](Scene& s) {
         EXPECT_EQ(65537, s.List().GetTagCount(nullptr));
         EXPECT_EQ(kLongValue, Str(s.List().GetTagValue(kLongName, 0)));
     }},
    {"AddTagWithHandle", nullptr,
     [](Scene& s) {
         s.pMade = Untouched();
         return s.List().AddTag(kLongName, &s.pMade);
     },
     [](Scene& s) {
         EXPECT_EQ(Untouched(), s.pMade);
         // The child is linked before its handle is made; either way the list is whole.
         int nCount = s.List().GetTagCount(nullptr);
         EXPECT_TRUE(nCount == 3 || (nCount == 4 && s.List().IsTagExist(kLongName, 0))) << nCount;
     },
     [](Scene& s) {
         EXPECT_EQ(4, s.List().GetTagCount(nullptr));
         EXPECT_EQ(kLongName, Str(s.pMade->GetName()));
     }},
    {"GetTagByIndex", nullptr,
     [](Scene& s) {
         s.pMade = Untouched();
         return s.List().GetTag(1, &s.pMade);
     },
     [](Scene& s) { EXPECT_EQ(Untouched(), s.pMade); },
     [](Scene& s) { EXPECT_EQ("end", Str(s.pMade->GetName())); }},
    {"GetTagByName", nullptr,
     [](Scene& s) {
         s.pMade = Untouched();
         return s.Root().GetTag("tail", &s.pMade);
     },
     [](Scene& s) { EXPECT_EQ(Untouched(), s.pMade); },
     [](Scene& s) { EXPECT_EQ("t", Str(s.pMade->GetValue())); }},
    {"SetAttrGrowsTheIndexedArray",
     // 16384 attributes fill the array: the next one needs a larger array and
     // lookup table, each an allocation of its own.
     [](Scene& s) {
         for (int i = 17; i <= 16384; ++i) {
             s.Wide().SetAttr(("a" + std::to_string(i)).c_str(), std::to_string(i).c_str());
         }
     },
     [](Scene& s) {
         s.Wide().SetAttr(kLongName, kLongValue);
         return 1;
     },
     [](Scene& s) {
         EXPECT_EQ(16384, s.Wide().GetAttrCount());
         EXPECT_EQ(0, s.Wide().IsAttrExist(kLongName));
         EXPECT_EQ("16384", Str(s.Wide().GetAttr("a16384")));
         EXPECT_EQ("16", Str(s.Wide().GetAttr("a16")));
     },
     [](Scene& s) {
         EXPECT_EQ(16385, s.Wide().GetAttrCount());
         EXPECT_EQ(kLongValue, Str(s.Wide().GetAttr(kLongName)));
         EXPECT_EQ("1", Str(s.Wide().GetAttr("a1")));
     }},
    {"SetAttrReplaces", nullptr,
     [](Scene& s) {
         s.List().SetAttr("id", kLongValue);
         return 1;
     },
     [](Scene& s) { EXPECT_EQ("an attribute value & more", Str(s.List().GetAttr("id"))); },
     [](Scene& s) {
         EXPECT_EQ(kLongValue, Str(s.List().GetAttr("id")));
         EXPECT_EQ(2, s.List().GetAttrCount());
     }},
    {"SetValue", nullptr,
     [](Scene& s) {
         s.Tail().SetValue(kLongValue);
         return 1;
     },
     [](Scene& s) { EXPECT_EQ("t", Str(s.Tail().GetValue())); },
     [](Scene& s) { EXPECT_EQ(kLongValue, Str(s.Tail().GetValue())); }},
    {"SetName", nullptr,
     [](Scene& s) {
         s.Tail().SetName(kLongName);
         return 1;
     },
     [](Scene& s) { EXPECT_EQ("tail", Str(s.Tail().GetName())); },
     [](Scene& s) { EXPECT_EQ(kLongName, Str(s.Tail().GetName())); }},
};

class FaultAllocHandleTest : public FaultAllocTest, public ::testing::WithParamInterface<HandleCase> {};

TEST_P(FaultAllocHandleTest, PassesTheExceptionAndLeavesTheTreeWhole) {
    const HandleCase& handleCase = GetParam();
    ForEachFailingAllocation(
        handleCase.op,
        [&](Scene& scene, const fault::Attempt& attempt, long) {
            EXPECT_FALSE(ReportOf(scene.List()).bHeld);
            EXPECT_FALSE(ReportOf(scene.Doc()).bHeld);
            if (attempt.bFailed) {
                EXPECT_TRUE(attempt.bRaised);
                handleCase.expectUnchanged(scene);
            } else {
                EXPECT_EQ(1, attempt.nResult);
                handleCase.expectDone(scene);
            }
        },
        handleCase.prepare);
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultAllocHandleTest, ::testing::ValuesIn(kHandleCases),
                         [](const ::testing::TestParamInfo<HandleCase>& info) { return info.param.pszName; });

}  // namespace
