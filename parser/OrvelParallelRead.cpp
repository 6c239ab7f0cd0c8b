#include "OrvelParallelRead.h"

#include <climits>
#include <cstring>
#include <thread>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelMemory.h"
#include "OrvelReader.h"
#include "OrvelSplitScan.h"
#include "OrvelTagData1.h"
#include "OrvelTagMerge.h"

#if defined(ORVELTAG_FAULT_INJECTION)
#include <atomic>
#endif

namespace {
#if defined(ORVELTAG_FAULT_INJECTION)
std::atomic<int> g_nForcedThreads{0};
std::atomic<long> g_nReadsTaken{0};
#endif

// A file is gathered into one block of at most this many bytes; a larger one
// is read serially, the rest of it chunk by chunk as always.
constexpr std::size_t kMaxGatheredBytes =
    static_cast<std::size_t>(INT_MAX) - COrvelDocument1::READ_CHUNK_SIZE;

// One part: where it lies, the elements open at its start, and how its read ended.
struct stPart {
    COrvelDocument1* pDoc = nullptr;  // made by the part's thread
    const char* p = nullptr;
    int n = 0;
    const COrvelSplitName* pOpen = nullptr;
    int nOpen = 0;
    int nResult = 0;
    COrvelReader::stPartEnd end;
};

// The threads of one step of the read: each joined when the step ends.
class CThreads {
public:
    enum { kMaxThreads = 64 };

    CThreads() = default;
    CThreads(const CThreads&) = delete;
    CThreads& operator=(const CThreads&) = delete;
    ~CThreads() { JoinAll(); }

    // Runs work(i) for i from 0 to nCount - 1 (at most kMaxThreads): work(0)
    // on the caller's thread, the others each on a thread of its own, or on the
    // caller's thread where no thread can be made. Returns when all are done.
    template <class Work>
    void Run(int nCount, const Work& work) {
        int nMade = 1;
        try {
            for (; nMade < nCount; ++nMade) {
                m_aThreads[nMade] = std::thread(work, nMade);
            }
        } catch (...) {
            // No thread: the parts without one are read here.
        }
        work(0);
        for (int i = nMade; i < nCount; ++i) {
            work(i);
        }
        JoinAll();
    }

private:
    void JoinAll() noexcept {
        for (std::thread& thread : m_aThreads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    std::thread m_aThreads[kMaxThreads];
};

// Runs read(part) for the part's result; any exception fails the part.
template <class Read>
void ReadOnePart(stPart& part, const Read& read) noexcept {
    try {
        part.nResult = read(part);
    } catch (CException* e) {
        e->Delete();
        part.nResult = 0;
    } catch (...) {
        part.nResult = 0;
    }
}

// Whether the part before a cut ended where the serial read would be at the cut.
bool EndsWhereNextBegins(const stPart& before, const stPart& next) {
    if (before.nResult != 1) {
        return false;
    }
    if (!before.end.bStopped) {
        return next.nOpen == 0;  // at the top level
    }
    if (before.end.bText || before.end.arrOpen.GetSize() != next.nOpen) {
        return false;
    }
    for (int i = 0; i < next.nOpen; ++i) {
        const COrvelSplitName& a = before.end.arrOpen[i];
        const COrvelSplitName& b = next.pOpen[i];
        if (a.n != b.n || std::memcmp(a.p, b.p, static_cast<std::size_t>(a.n)) != 0) {
            return false;
        }
    }
    return true;
}

// The parts of one read; their documents are released with it.
class CParts {
public:
    CParts() = default;
    CParts(const CParts&) = delete;
    CParts& operator=(const CParts&) = delete;
    ~CParts() {
        for (int i = 0; i < m_nCount; ++i) {
            if (m_aParts[i].pDoc != nullptr) {
                m_aParts[i].pDoc->Release();
            }
        }
    }
    int GetSize() const { return m_nCount; }
    stPart& operator[](int i) { return m_aParts[i]; }
    stPart& AddNew() { return m_aParts[m_nCount++]; }

private:
    int m_nCount = 0;
    stPart m_aParts[CThreads::kMaxThreads];
};
}  // namespace

#if defined(ORVELTAG_FAULT_INJECTION)
int OrvelForceReadThreads(int nThreads) noexcept {
    return g_nForcedThreads.exchange(nThreads < 0 ? 0 : nThreads);
}

long OrvelParallelReadsTaken() noexcept {
    return g_nReadsTaken.load();
}

COrvelTagData1* COrvelParallelRead::TreeOf(COrvelDocument1& doc) {
    return doc.m_pTagData;
}
#endif

int COrvelParallelRead::ThreadsFor(COrvelDocument1& doc, std::size_t n) {
    int nThreads = doc.State().m_nReadThreads;
    std::size_t nMinBytes = kOrvelParallelMinBytes;
    std::size_t nPartBytes = kOrvelParallelPartBytes;
#if defined(ORVELTAG_FAULT_INJECTION)
    if (g_nForcedThreads.load() > 0) {
        nThreads = g_nForcedThreads.load();
        nMinBytes = nPartBytes = 1;
    }
    if (OrvelForcedSplitCount() > 0 && nThreads != 1) {
        nMinBytes = nPartBytes = 1;
    }
#endif
    if (nThreads == 0) {
        nThreads = static_cast<int>(std::thread::hardware_concurrency());
    }
    if (nThreads <= 1 || n < nMinBytes || COrvelReader::RouteOf(doc) != ORVEL_READ_ROUTE_IN_PLACE) {
        return 1;
    }
    if (static_cast<std::size_t>(nThreads) > n / nPartBytes) {
        nThreads = static_cast<int>(n / nPartBytes);
    }
    return nThreads > CThreads::kMaxThreads ? static_cast<int>(CThreads::kMaxThreads) : nThreads;
}

bool COrvelParallelRead::ReadString(COrvelDocument1& doc, const char* p, std::size_t n, int& nResult) {
    const int nThreads = ThreadsFor(doc, n);
    if (nThreads <= 1 || !ReadInParts(doc, p, n, nThreads)) {
        return false;
    }
    nResult = 1;
    return true;
}

namespace {
// The cuts and the elements open at each: the segments between the cuts are
// scanned at the same time. False when none can be trusted.
bool FindSplits(const char* p, std::size_t n, int nThreads, CArray<COrvelSplit>& arrSplits,
                CArray<COrvelSplitName>& arrNames) {
    CArray<std::size_t> arrCuts;
    if (!OrvelPlaceCuts(p, n, nThreads, arrCuts) || arrCuts.GetSize() >= CThreads::kMaxThreads) {
        return false;
    }
    for (int i = 0; i < arrCuts.GetSize(); ++i) {
        if (arrCuts[i] == 0 || arrCuts[i] >= n || (i > 0 && arrCuts[i] <= arrCuts[i - 1])) {
            return false;  // a cut out of place (forced so in a test)
        }
    }
    COrvelSegment aSegments[CThreads::kMaxThreads];
    bool abScanned[CThreads::kMaxThreads] = {};
    {
        CThreads threads;
        threads.Run(arrCuts.GetSize(), [&](int i) {
            try {
                OrvelScanSegment(p + (i == 0 ? 0 : arrCuts[i - 1]), p + arrCuts[i], p + n, aSegments[i]);
                abScanned[i] = true;
            } catch (CException* e) {
                e->Delete();
            } catch (...) {
            }
        });
    }
    for (int i = 0; i < arrCuts.GetSize(); ++i) {
        if (!abScanned[i]) {
            return false;
        }
    }
    return OrvelJoinSegments(aSegments, arrCuts, p + n, arrSplits, arrNames);
}
}  // namespace

bool COrvelParallelRead::ReadInParts(COrvelDocument1& doc, const char* p, std::size_t n, int nThreads) {
    try {
        CArray<COrvelSplit> arrSplits;
        CArray<COrvelSplitName> arrNames;
        if (!FindSplits(p, n, nThreads, arrSplits, arrNames)) {
            return false;
        }
        CParts arrParts;
        std::size_t nStart = 0;
        for (int i = 0; i <= arrSplits.GetSize(); ++i) {
            const std::size_t nEnd = i < arrSplits.GetSize() ? arrSplits[i].nOffset : n;
            if (nEnd <= nStart || nEnd > n || nEnd - nStart > static_cast<std::size_t>(INT_MAX)) {
                return false;  // a cut out of place (forced so in a test)
            }
            stPart& part = arrParts.AddNew();
            part.p = p + nStart;
            part.n = static_cast<int>(nEnd - nStart);
            if (i > 0) {
                part.pOpen = arrNames.GetData() + arrSplits[i - 1].nFirstName;
                part.nOpen = arrSplits[i - 1].nOpen;
            }
            nStart = nEnd;
        }
        int bNoCase = 0;
        ORVEL_SPACEMODE eSpaceMode = ORVEL_SPACEMODE_TRIM;
        COrvelTagMerge::ModesOf(*doc.m_pTagData, bNoCase, eSpaceMode);
        const int nParts = arrParts.GetSize();
        // Each part's document, tree and reader are made on the part's thread,
        // so that no two parts write to memory side by side.
        const auto read = [&](stPart& part, bool bLast) {
            part.pDoc = new COrvelDocument1;
            if (!part.pDoc->Initialize(bNoCase, eSpaceMode)) {
                return 0;
            }
            return part.pDoc->Reader().ReadPart(part.p, part.n, part.pOpen, part.nOpen, bLast, part.end);
        };
        {
            CThreads threads;
            threads.Run(nParts, [&](int i) {
                ReadOnePart(arrParts[i], [&](stPart& part) { return read(part, i == nParts - 1); });
            });
        }
        for (int i = 0; i + 1 < nParts; ++i) {
            if (!EndsWhereNextBegins(arrParts[i], arrParts[i + 1])) {
                return false;
            }
        }
        if (arrParts[nParts - 1].nResult != 1) {
            return false;
        }
        CArray<COrvelTagMerge::stPart> arrStores;
        for (int i = 0; i < nParts; ++i) {
            COrvelTagMerge::stPart& store = arrStores.AddNew();
            store.pStore = arrParts[i].pDoc->m_pTagData;
            store.nOpenAtStart = arrParts[i].nOpen;
            store.nOpenAtEnd = arrParts[i].end.bStopped ? arrParts[i].end.arrOpen.GetSize() : 0;
        }
        COrvelTagMerge merge(*doc.m_pTagData, arrStores.GetData(), nParts);
        merge.Prepare();
        {
            CThreads threads;
            threads.Run(nParts, [&merge](int i) { merge.CopyPart(i); });
        }
        merge.Commit();
#if defined(ORVELTAG_FAULT_INJECTION)
        ++g_nReadsTaken;
#endif
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return false;
}

namespace {
// A block of the file's bytes, gathered chunk by chunk; freed unless handed over.
class CGathered {
public:
    CGathered() = default;
    CGathered(const CGathered&) = delete;
    CGathered& operator=(const CGathered&) = delete;
    ~CGathered() { OrvelFree(m_p); }

    // Appends n bytes; false, with nothing appended, when no storage can be had.
    bool Append(const char* p, std::size_t n) {
        if (m_n + n + 1 > m_nRoom) {
            std::size_t nRoom = m_nRoom == 0 ? (n + 1) * 4 : m_nRoom * 2;
            while (nRoom < m_n + n + 1) {
                nRoom *= 2;
            }
            try {
                m_p = static_cast<char*>(OrvelRealloc(m_p, nRoom));
            } catch (CException* e) {
                e->Delete();
                return false;
            }
            m_nRoom = nRoom;
        }
        std::memcpy(m_p + m_n, p, n);
        m_n += n;
        return true;
    }
    char* Data() { return m_p; }
    std::size_t Size() const { return m_n; }
    // The bytes, zero-terminated, for a chunk that takes them over.
    char* Release() {
        char* p = m_p;
        p[m_n] = 0;
        m_p = nullptr;
        return p;
    }

private:
    char* m_p = nullptr;
    std::size_t m_n = 0;
    std::size_t m_nRoom = 0;
};

// Keeps the file away from the cursor while the input held is all the file has.
class CFileAside {
public:
    CFileAside(CFile*& pFile, bool bAside) : m_pFile(pFile), m_pKept(bAside ? pFile : nullptr) {
        if (bAside) {
            pFile = nullptr;
        }
    }
    CFileAside(const CFileAside&) = delete;
    CFileAside& operator=(const CFileAside&) = delete;
    ~CFileAside() {
        if (m_pKept != nullptr) {
            m_pFile = m_pKept;
        }
    }

private:
    CFile*& m_pFile;
    CFile* m_pKept;
};
}  // namespace

bool COrvelParallelRead::ReadFile(COrvelDocument1& doc, int& nResult) {
    COrvelDocumentState& state = doc.State();
    const int nFirst = doc.m_arrBuf[0].nLen;
    if (ThreadsFor(doc, static_cast<std::size_t>(-1)) <= 1 ||
        (nFirst < COrvelDocument1::READ_CHUNK_SIZE &&
         ThreadsFor(doc, static_cast<std::size_t>(nFirst)) <= 1)) {
        return false;  // serial, chunk by chunk
    }
    // Every chunk the serial read would ask for, asked for in the same order,
    // gathered as it comes: a released chunk's storage takes the next one.
    CGathered gathered;
    bool bWhole = false;  // the file has no more to give
    int nLeft = -1;       // a chunk that found no room in the block
    for (int i = 0;; ++i) {
        COrvelDocument1::stBuf& buf = doc.m_arrBuf[i];
        if (!gathered.Append(buf.pData, static_cast<std::size_t>(buf.nLen))) {
            nLeft = i;  // the rest is read serially, after the bytes gathered
            break;
        }
        doc.KeepOrFree(const_cast<char*>(buf.pData), state.m_arrTrace[i].nCapacity);
        buf.pData = nullptr;
        buf.nLen = 0;
        if (state.m_nZeroOffset >= 0 || doc.ReadNextChunk() == 0) {
            bWhole = true;  // the end of the file, or of what a zero byte leaves of it
            break;
        }
        if (gathered.Size() >= kMaxGatheredBytes) {
            nLeft = i + 1;
            break;
        }
    }
    if (bWhole && state.m_nZeroOffset < 0) {
        const int nThreads = ThreadsFor(doc, gathered.Size());
        if (nThreads > 1 && ReadInParts(doc, gathered.Data(), gathered.Size(), nThreads)) {
            nResult = 1;
            return true;
        }
    }
    // Serially, with the bytes gathered as the chain's first chunk.
    COrvelDocument1::stBuf left;
    int nLeftCapacity = 0;
    if (nLeft >= 0) {
        left = doc.m_arrBuf[nLeft];
        nLeftCapacity = state.m_arrTrace[nLeft].nCapacity;
    }
    for (int i = 0; i < doc.m_arrBuf.GetSize(); ++i) {
        COrvelDocument1::stBuf& buf = doc.m_arrBuf[i];
        if (buf.pData != nullptr && i != nLeft) {
            doc.KeepOrFree(const_cast<char*>(buf.pData), state.m_arrTrace[i].nCapacity);
        }
    }
    doc.m_arrBuf.SetSize(0);
    state.m_arrTrace.SetSize(0);
    state.m_nInputSize = 0;
    if (gathered.Data() != nullptr) {
        const int nGathered = static_cast<int>(gathered.Size());
        doc.AddData(gathered.Release(), nGathered);
    }
    if (nLeft >= 0) {
        doc.AddData(const_cast<char*>(left.pData), left.nLen);
        state.m_arrTrace[state.m_arrTrace.GetSize() - 1].nCapacity = nLeftCapacity;
    }
    const CFileAside aside(doc.m_pFile, bWhole);
    doc.EnterChunk(0, 0);
    nResult = doc.ParseTopLevel();
    return true;
}
