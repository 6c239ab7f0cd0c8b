// SPDX-License-Identifier: MIT
#include "OrvelParallelRead.h"

#include <climits>
#include <cstring>
#include <thread>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelMemory.h"
#include "OrvelParserCalls.h"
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
    return COrvelDocumentState::Of(doc).Tree();
}
#endif

int COrvelParallelRead::ThreadsFor(COrvelDocumentState& state, std::size_t n) {
    int nThreads = state.m_nReadThreads;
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
    // A read whose findings are recorded (OrvelRecordReads) or that keeps no
    // tree (OrvelReadWithoutTree) is read serially: the parts' readers record
    // nothing, and a read without tree holds no more than a few chunks.
    if (nThreads <= 1 || n < nMinBytes || COrvelReader::RouteOf(state.m_doc) != ORVEL_READ_ROUTE_IN_PLACE ||
        state.m_pReadRecord != nullptr || state.m_bReadWithoutTree) {
        return 1;
    }
    if (static_cast<std::size_t>(nThreads) > n / nPartBytes) {
        nThreads = static_cast<int>(n / nPartBytes);
    }
    return nThreads > CThreads::kMaxThreads ? static_cast<int>(CThreads::kMaxThreads) : nThreads;
}

bool COrvelParallelRead::ReadString(COrvelDocumentState& state, const char* p, std::size_t n, int& nResult) {
    const int nThreads = ThreadsFor(state, n);
    if (nThreads <= 1 || !ReadInParts(state, p, n, nThreads)) {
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

bool COrvelParallelRead::ReadInParts(COrvelDocumentState& state, const char* p, std::size_t n, int nThreads) {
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
        COrvelTagMerge::ModesOf(*state.Tree(), bNoCase, eSpaceMode);
        const int nParts = arrParts.GetSize();
        // Each part's document, tree and reader are made on the part's thread,
        // so that no two parts write to memory side by side.
        const auto read = [&](stPart& part, bool bLast) {
            part.pDoc = new COrvelDocument1;
            if (!part.pDoc->Initialize(bNoCase, eSpaceMode)) {
                return 0;
            }
            return COrvelDocumentState::Of(*part.pDoc)
                .Reader()
                .ReadPart(part.p, part.n, part.pOpen, part.nOpen, bLast, part.end);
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
            store.pStore = COrvelDocumentState::Of(*arrParts[i].pDoc).Tree();
            store.nOpenAtStart = arrParts[i].nOpen;
            store.nOpenAtEnd = arrParts[i].end.bStopped ? arrParts[i].end.arrOpen.GetSize() : 0;
        }
        COrvelTagMerge merge(*state.Tree(), arrStores.GetData(), nParts);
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
// The block a file is gathered into: chunks are read straight into it, each
// after the bytes gathered before it (COrvelDocumentState::TakeChunkStorage).
// Freed unless handed over.
class CGathered {
public:
    explicit CGathered(COrvelDocumentState& state) : m_state(state) {}
    CGathered(const CGathered&) = delete;
    CGathered& operator=(const CGathered&) = delete;
    ~CGathered() {
        Stop();
        OrvelFree(m_p);
    }

    // Starts with a copy of the n bytes at p; false when no storage can be had.
    bool Start(const char* p, std::size_t n) {
        const std::size_t nRoom = n + 2 * static_cast<std::size_t>(COrvelDocument1::READ_CHUNK_SIZE + 1);
        m_p = static_cast<char*>(OrvelTryAlloc(nRoom));
        if (m_p == nullptr) {
            return false;
        }
        std::memcpy(m_p, p, n);
        m_state.m_pGather = m_p;
        m_state.m_nGathered = n;
        m_state.m_nGatherRoom = nRoom;
        return true;
    }
    // Whether a chunk just read is where the next chunk goes (the block may have moved as it grew for it).
    bool Holds(const char* pChunk) const { return pChunk == m_state.m_pGather + m_state.m_nGathered; }
    // The chunk just read there joins the bytes gathered.
    void Take(int nLen) { m_state.m_nGathered += static_cast<std::size_t>(nLen); }
    std::size_t Size() const { return m_state.m_pGather != nullptr ? m_state.m_nGathered : m_n; }
    // Ends the gathering: later chunks are stored apart.
    void Stop() {
        if (m_state.m_pGather != nullptr) {
            m_p = m_state.m_pGather;
            m_n = m_state.m_nGathered;
            m_p[m_n] = 0;
            m_state.m_pGather = nullptr;
            m_state.m_nGathered = 0;
            m_state.m_nGatherRoom = 0;
        }
    }
    char* Data() { return m_p; }
    // The bytes, zero-terminated, for a chunk that takes them over.
    char* Release() {
        char* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    COrvelDocumentState& m_state;
    char* m_p = nullptr;
    std::size_t m_n = 0;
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

bool COrvelParallelRead::ReadFile(COrvelDocumentState& state, int& nResult) {
    CArray<COrvelDocument1::stBuf>& arrBuf = state.Chunks();
    const int nFirst = arrBuf[0].nLen;
    if (ThreadsFor(state, static_cast<std::size_t>(-1)) <= 1 ||
        (nFirst < COrvelDocument1::READ_CHUNK_SIZE &&
         ThreadsFor(state, static_cast<std::size_t>(nFirst)) <= 1)) {
        return false;  // serial, chunk by chunk
    }
    // Every chunk the serial read would ask for, asked for in the same order,
    // each read straight into the block after the chunks before it.
    CGathered gathered(state);
    if (!gathered.Start(arrBuf[0].pData, static_cast<std::size_t>(nFirst))) {
        return false;
    }
    state.KeepOrFree(const_cast<char*>(arrBuf[0].pData), state.m_arrTrace[0].nCapacity);
    arrBuf[0].pData = nullptr;
    arrBuf[0].nLen = 0;
    bool bWhole = false;               // the file has no more to give
    int nLeft = -1;                    // a chunk stored apart, the block having no room for it
    while (state.m_nZeroOffset < 0) {  // nothing after a zero byte is read
        if (gathered.Size() >= kMaxGatheredBytes) {
            break;  // the rest is read serially, after the bytes gathered
        }
        const int nRead = state.ReadNextChunk();
        COrvelDocument1::stBuf& buf = arrBuf[arrBuf.GetSize() - 1];
        if (!gathered.Holds(buf.pData)) {
            nLeft = arrBuf.GetSize() - 1;
            break;
        }
        gathered.Take(buf.nLen);
        buf.pData = nullptr;
        buf.nLen = 0;
        if (nRead == 0) {
            break;
        }
    }
    bWhole = nLeft < 0 && (state.m_nZeroOffset >= 0 || gathered.Size() < kMaxGatheredBytes);
    gathered.Stop();
    if (bWhole && state.m_nZeroOffset < 0) {
        const int nThreads = ThreadsFor(state, gathered.Size());
        if (nThreads > 1 && ReadInParts(state, gathered.Data(), gathered.Size(), nThreads)) {
            nResult = 1;
            return true;
        }
    }
    // Serially, with the bytes gathered as the chain's first chunk.
    COrvelDocument1::stBuf left;
    int nLeftCapacity = 0;
    if (nLeft >= 0) {
        left = arrBuf[nLeft];
        nLeftCapacity = state.m_arrTrace[nLeft].nCapacity;
    }
    arrBuf.SetSize(0);  // every other chunk's bytes are in the block
    state.m_arrTrace.SetSize(0);
    state.m_nInputSize = 0;
    const int nGathered = static_cast<int>(gathered.Size());
    state.AddData(gathered.Release(), nGathered);
    if (nLeft >= 0) {
        state.AddData(const_cast<char*>(left.pData), left.nLen);
        state.m_arrTrace[state.m_arrTrace.GetSize() - 1].nCapacity = nLeftCapacity;
    }
    const CFileAside aside(state.FileSlot(), bWhole);
    state.Cursor().EnterChunk(0, 0);
    nResult = state.ParseTopLevel();
    return true;
}

bool OrvelReadStringInParts(COrvelDocumentState& state, const char* p, std::size_t n, int& nResult) {
    return COrvelParallelRead::ReadString(state, p, n, nResult);
}

bool OrvelReadFileInParts(COrvelDocumentState& state, int& nResult) {
    return COrvelParallelRead::ReadFile(state, nResult);
}
