// SPDX-License-Identifier: MIT
// Independent documents on eight threads at once: each thread reads, walks,
// edits and writes its own documents (strings and files, good and broken
// markup, nesting deeper than the threads' stacks would hold if the library
// recursed) and must get exactly what one thread alone gets. The code page is
// set once before.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CodePageScope.h"
#include "OrvelTagDocument.h"
#include "ReadRouteScope.h"
#include "ReportOf.h"
#include "TempFile.h"
#include "TreeDump.h"

namespace {

const int kThreads = 8;
const int kRounds = 3;
// The workers' stacks are small: the document's own routes keep their open
// elements on the heap.
const std::size_t kWorkerStack = 1024 * 1024;
const int kDeepLevels = 10000;

// A thread with a stack of kWorkerStack bytes, joined when the object goes.
class WorkerThread {
public:
    explicit WorkerThread(std::function<void()> body) : m_body(std::move(body)) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kWorkerStack);
        m_bStarted = pthread_create(&m_thread, &attr, &WorkerThread::Run, this) == 0;
        pthread_attr_destroy(&attr);
        EXPECT_TRUE(m_bStarted);
    }
    ~WorkerThread() {
        if (m_bStarted) {
            pthread_join(m_thread, nullptr);
        }
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

private:
    static void* Run(void* pSelf) {
        static_cast<WorkerThread*>(pSelf)->m_body();
        return nullptr;
    }

    std::function<void()> m_body;
    pthread_t m_thread{};
    bool m_bStarted = false;
};

std::string Str(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

std::string Markup(int nVariant) {
    std::string strMarkup =
        "<?xml version='1.0'?><!-- thread " + std::to_string(nVariant) + " --><list id='a&amp;b'>";
    for (int i = 0; i < 100; ++i) {
        strMarkup +=
            "<Item n='" + std::to_string(i + nVariant) + "'>値 " + std::to_string(i) + " &lt;</Item>";
    }
    return strMarkup + "</list>";
}

std::string Deep(int nLevels) {
    std::string strMarkup;
    for (int i = 0; i < nLevels; ++i) {
        strMarkup += "<d>";
    }
    strMarkup += "core";
    for (int i = 0; i < nLevels; ++i) {
        strMarkup += "</d>";
    }
    return strMarkup;
}

// Everything one round of work shows: trees, written markup, reports.
struct Outcome {
    std::string strTree;
    std::string strEdited;
    std::string strFile;
    std::string strFileTree;
    std::string strBrokenReport;
    int nDeepResult = 0;
    std::string strDeepOut;

    bool operator==(const Outcome& other) const {
        return strTree == other.strTree && strEdited == other.strEdited && strFile == other.strFile &&
               strFileTree == other.strFileTree && strBrokenReport == other.strBrokenReport &&
               nDeepResult == other.nDeepResult && strDeepOut == other.strDeepOut;
    }
};

Outcome RunRound(int nVariant, const std::string& strDeep, const std::string& strPath) {
    Outcome outcome;
    CVornBaseClass* pObject = nullptr;
    OrvelCreateInstance(CID_DOCUMENT, &pObject);
    COrvelDocument1* pDoc = static_cast<COrvelDocument1*>(pObject);
    pDoc->Initialize(nVariant % 2, ORVEL_SPACEMODE_TRIM);
    pDoc->ReadString(Markup(nVariant).c_str());
    outcome.strTree = DumpTree(*pDoc);

    COrvelTag1* pRoot = nullptr;
    COrvelTag1* pList = nullptr;
    pDoc->GetRootTag(&pRoot);
    if (pRoot->GetTag("list", &pList)) {
        pList->SetAttr("edited", std::to_string(nVariant).c_str());
        pList->AddTag("added", "v", ORVEL_TAGMODE_NORMAL);
        // Exact or case-blind lookups, as the document was initialized.
        pList->AddTag("count", std::to_string(pList->GetTagCount("item")).c_str(), ORVEL_TAGMODE_NORMAL);
        pList->Release();
    }
    pRoot->Release();
    CString strOut;
    pDoc->WriteString(strOut);
    outcome.strEdited = Str(strOut);

    pDoc->WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_CRLF);
    outcome.strFile = ReadBytes(strPath);
    pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    pDoc->ReadFile(strPath.c_str());
    outcome.strFileTree = DumpTree(*pDoc);

    pDoc->ReadString("<a><b>text</c></a>");
    outcome.strBrokenReport = ReportOf(*pDoc).strCode + ReportOf(*pDoc).strMessage;

    pDoc->Initialize(0, ORVEL_SPACEMODE_TRIM);
    outcome.nDeepResult = pDoc->ReadString(strDeep.c_str());
    CString strDeepOut;
    pDoc->WriteString(strDeepOut);
    outcome.strDeepOut = Str(strDeepOut);
    pDoc->Release();
    return outcome;
}

TEST(ThreadsTest, IndependentDocumentsOnEightThreadsGiveWhatOneThreadGives) {
    CodePageScope codePage(932);
    const ReadRouteScope ownRoute(ORVEL_READ_ROUTE_IN_PLACE);  // by steps, the stack bounds the depth
    TempDir dir;
    const std::string strDeep = Deep(kDeepLevels);
    std::vector<Outcome> expected;
    for (int t = 0; t < kThreads; ++t) {
        expected.push_back(RunRound(t, strDeep, dir.PathOf("alone-" + std::to_string(t) + ".xml")));
    }
    ASSERT_EQ(1, expected[0].nDeepResult);
    ASSERT_EQ(strDeep, expected[0].strDeepOut);
    ASSERT_NE(expected[0].strEdited, expected[1].strEdited);

    std::vector<int> mismatches(kThreads, 0);
    {
        std::vector<std::unique_ptr<WorkerThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.push_back(std::make_unique<WorkerThread>([&, t] {
                const std::string strPath = dir.PathOf("thread-" + std::to_string(t) + ".xml");
                for (int nRound = 0; nRound < kRounds; ++nRound) {
                    if (!(RunRound(t, strDeep, strPath) == expected[t])) {
                        ++mismatches[t];
                    }
                }
            }));
        }
    }  // joined here
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(0, mismatches[t]) << "thread " << t;
    }
}

}  // namespace
