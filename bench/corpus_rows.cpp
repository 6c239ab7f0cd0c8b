#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "measure.h"
#include "rows.h"
#include "table.h"

namespace {
// Sinks that keep the limit loops from being optimized away.
const void* volatile g_pSink;
volatile char g_chSink;

bool ReadWholeFile(const std::string& strPath, std::string& strText) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) {
        return false;
    }
    char aBuffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(aBuffer, 1, sizeof(aBuffer), pFile)) > 0) {
        strText.append(aBuffer, n);
    }
    const bool bOk = !std::ferror(pFile);
    std::fclose(pFile);
    return bOk;
}

long long FileSize(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

bool NeedsDocument(Operation eOperation) {
    return eOperation != Operation::kReadString && eOperation != Operation::kReadFile;
}

struct Result {
    bool bRun = false;
    Timing timing;
    Measurement memory;
    bool bMemoryRun = false;
    WalkCount walk;
    long long nOutputBytes = -1;
};

class CorpusRun {
public:
    CorpusRun(const std::string& strPath, const std::string& strText, const BenchOptions& options)
        : m_strPath(strPath), m_strText(strText), m_options(options) {}

    // The operation as one call on peer; fills result's counts.
    std::function<bool()> Operate(Peer& peer, Operation eOperation, Result& result) const {
        switch (eOperation) {
            case Operation::kReadString:
                return [&] { return peer.ReadString(m_strText.c_str(), m_strText.size()); };
            case Operation::kReadFile:
                return [&] { return peer.ReadFile(m_strPath.c_str()); };
            case Operation::kWalk:
                return [&] {
                    result.walk = WalkCount();
                    return peer.Walk(result.walk);
                };
            case Operation::kWriteString:
                return [&] {
                    std::size_t nBytes = 0;
                    const bool bOk = peer.WriteString(nBytes);
                    result.nOutputBytes = static_cast<long long>(nBytes);
                    return bOk;
                };
            case Operation::kWriteFile:
                return [&, strOut = OutputPath(peer)] { return peer.WriteFile(strOut.c_str()); };
        }
        return [] { return false; };
    }

    std::function<bool()> Setup(Peer& peer, Operation eOperation) const {
        if (!NeedsDocument(eOperation)) {
            return [&] {
                peer.Reset();
                return true;
            };
        }
        return [&] {
            peer.Reset();
            return peer.ReadString(m_strText.c_str(), m_strText.size());
        };
    }

    std::string OutputPath(const Peer& peer) const {
        return m_options.strOutDir + "/written-" + peer.Name() + ".xml";
    }

    void Run(Peer& peer, Operation eOperation, Result& result) const {
        result.bRun = true;
        const std::function<bool()> op = Operate(peer, eOperation, result);
        const std::function<bool()> setup = Setup(peer, eOperation);
        if (m_options.bMemory) {
            result.memory = MeasureInChild(setup, op, m_options.nTimeoutSeconds);
            result.bMemoryRun = true;
        }
        if (NeedsDocument(eOperation)) {
            if (!setup()) {
                return;
            }
            result.timing = TimeMedian(
                m_options.nReps, [] {}, op);
        } else {
            result.timing = TimeMedian(
                m_options.nReps, [&] { peer.Reset(); }, op);
        }
        if (eOperation == Operation::kWriteFile) {
            result.nOutputBytes = FileSize(OutputPath(peer));
            ::unlink(OutputPath(peer).c_str());
        }
    }

private:
    const std::string& m_strPath;
    const std::string& m_strText;
    const BenchOptions& m_options;
};

double Throughput(std::size_t nBytes, double dSeconds) {
    return dSeconds > 0 ? static_cast<double>(nBytes) / 1e6 / dSeconds : 0;
}

// What went wrong with a row, or empty.
std::string Problem(Operation eOperation, const Result& result, const Result* pOurs) {
    if (!result.timing.bOk) {
        return "FAILED";
    }
    if (result.bMemoryRun && !result.memory.bOk) {
        return "memory child: " + result.memory.strFailure;
    }
    if (eOperation == Operation::kWalk && pOurs != nullptr && pOurs != &result &&
        (pOurs->walk.nElements != result.walk.nElements ||
         pOurs->walk.nAttributes != result.walk.nAttributes)) {
        return "counts differ from OrvelTag";
    }
    return "";
}

std::string Note(Operation eOperation, const Result& result, const Result* pOurs) {
    const std::string strProblem = Problem(eOperation, result, pOurs);
    if (!strProblem.empty() && eOperation != Operation::kWalk) {
        return strProblem;
    }
    switch (eOperation) {
        case Operation::kWalk: {
            std::string strNote = std::to_string(result.walk.nElements) + " elements, " +
                                  std::to_string(result.walk.nAttributes) + " attributes";
            return strProblem.empty() ? strNote : strNote + " (" + strProblem + ")";
        }
        case Operation::kWriteString:
        case Operation::kWriteFile:
            return FormatMegabytes(result.nOutputBytes) + " MB written";
        default:
            return "";
    }
}
}  // namespace

int RunCorpusRows(std::vector<std::unique_ptr<Peer>>& peers, const std::string& strPath,
                  const BenchOptions& options) {
    std::string strText;
    if (!ReadWholeFile(strPath, strText)) {
        std::printf("## %s: cannot be read\n\n", strPath.c_str());
        return 1;
    }
    const std::size_t nSize = strText.size();
    const char* pszBase = std::strrchr(strPath.c_str(), '/');
    std::printf("## %s (%s MB)\n\n", pszBase == nullptr ? strPath.c_str() : pszBase + 1,
                FormatNumber(static_cast<double>(nSize) / 1e6).c_str());

    // The limits: one pass that looks at every byte, one that copies every byte.
    const Timing memchrTiming = TimeMedian(
        options.nReps, [] {},
        [&] {
            g_pSink = std::memchr(strText.data(), '\x01', nSize);
            return true;
        });
    std::string strCopy(nSize, ' ');
    const Timing memcpyTiming = TimeMedian(
        options.nReps, [] {},
        [&] {
            std::memcpy(&strCopy[0], strText.data(), nSize);
            g_chSink = strCopy[nSize / 2];
            return true;
        });
    std::string().swap(strCopy);
    const double dMemchr = Throughput(nSize, memchrTiming.dSeconds);

    const CorpusRun run(strPath, strText, options);
    std::vector<std::vector<Result>> results(peers.size(), std::vector<Result>(options.operations.size()));
    for (std::size_t p = 0; p < peers.size(); ++p) {
        if (!options.strOnly.empty() && options.strOnly != peers[p]->Name()) {
            continue;
        }
        peers[p]->Reset();
        for (std::size_t o = 0; o < options.operations.size(); ++o) {
            run.Run(*peers[p], options.operations[o], results[p][o]);
            peers[p]->Reset();
        }
    }

    Table table({"Operation", "Library", ">MB/s", ">Peak MB", ">Peak / input", ">vs fastest peer", "Notes"});
    table.AddRow({"memchr (limit)", "libc", FormatNumber(dMemchr), "", "", "", "one pass over every byte"});
    table.AddRow({"memcpy (limit)", "libc", FormatNumber(Throughput(nSize, memcpyTiming.dSeconds)), "", "",
                  "", "one copy of every byte"});
    int nProblems = 0;
    for (std::size_t o = 0; o < options.operations.size(); ++o) {
        double dFastestPeer = 0;
        for (std::size_t p = 1; p < peers.size(); ++p) {
            const Result& result = results[p][o];
            if (result.bRun && result.timing.bOk) {
                dFastestPeer = std::max(dFastestPeer, Throughput(nSize, result.timing.dSeconds));
            }
        }
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const Result& result = results[p][o];
            if (!result.bRun) {
                continue;
            }
            const Result* pOurs = results[0][o].bRun ? &results[0][o] : nullptr;
            nProblems += Problem(options.operations[o], result, pOurs).empty() ? 0 : 1;
            const double dRate = Throughput(nSize, result.timing.dSeconds);
            const bool bOk = result.timing.bOk;
            const long long nPeak = result.bMemoryRun && result.memory.bOk ? result.memory.nPeakBytes : -1;
            table.AddRow(
                {OperationName(options.operations[o]), peers[p]->Name(), bOk ? FormatNumber(dRate) : "-",
                 FormatMegabytes(nPeak),
                 nPeak < 0 ? "-" : FormatRatio(static_cast<double>(nPeak) / static_cast<double>(nSize)),
                 bOk && dFastestPeer > 0 ? FormatRatio(dRate / dFastestPeer) : "-",
                 Note(options.operations[o], result, pOurs)});
        }
    }
    table.Print();

    // ReadString against the memchr limit.
    for (std::size_t o = 0; o < options.operations.size(); ++o) {
        if (options.operations[o] != Operation::kReadString) {
            continue;
        }
        Table distance({"Library", ">ReadString MB/s", ">memchr / ReadString"});
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const Result& result = results[p][o];
            if (result.bRun && result.timing.bOk) {
                const double dRate = Throughput(nSize, result.timing.dSeconds);
                distance.AddRow({peers[p]->Name(), FormatNumber(dRate), FormatRatio(dMemchr / dRate)});
            }
        }
        distance.Print();
    }
    return nProblems;
}
