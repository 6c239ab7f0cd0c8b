// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "files.h"
#include "fresh.h"
#include "measure.h"
#include "rows.h"
#include "table.h"

namespace {
// Sinks that keep the limit loops from being optimized away.
const void* volatile g_pSink;
volatile char g_chSink;

long long FileSize(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

struct Result {
    bool bRun = false;
    Timing timing;      // repeated in this process
    ChildResult fresh;  // the first run in a fresh process, with its peak memory
    bool bFreshRun = false;
    ChildResult counted;  // instructions of one run
    bool bCounted = false;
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

    std::string OutputPath(const Peer& peer) const {
        return m_options.strOutDir + "/written-" + peer.Name() + ".xml";
    }

    ChildRequest Request(const Peer& peer, Operation eOperation) const {
        ChildRequest request;
        request.strLibrary = peer.Name();
        request.eOperation = eOperation;
        request.strSource = m_strPath;
        request.strOutDir = m_options.strOutDir;
        request.nTimeoutSeconds = m_options.nTimeoutSeconds;
        request.bWallClock = m_options.bWallClock;
        return request;
    }

    void Time(Peer& peer, Operation eOperation, Result& result) const {
        result.bRun = true;
        if (m_options.bFresh) {
            result.fresh = RunFresh(Request(peer, eOperation));
            result.bFreshRun = true;
        }
        const std::function<bool()> op = Operate(peer, eOperation, result);
        if (NeedsDocument(eOperation)) {
            peer.Reset();
            if (!peer.ReadString(m_strText.c_str(), m_strText.size())) {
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
        peer.Reset();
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
    if (result.bRun && !result.timing.bOk) {
        return "FAILED";
    }
    if (result.bFreshRun && !result.fresh.bOk) {
        return "fresh process: " + result.fresh.strFailure;
    }
    if (result.bCounted && !result.counted.bOk) {
        return "counted process: " + result.counted.strFailure;
    }
    if (eOperation == Operation::kWalk && result.bRun && pOurs != nullptr && pOurs != &result &&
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

// OrvelTag itself, through either of its interfaces: no peer of OrvelTag's rows.
bool IsOrvelTag(const Peer& peer) {
    return std::strncmp(peer.Name(), "OrvelTag", 8) == 0;
}

// The best of the peers (not OrvelTag, which is first, in either form) by value, largest or smallest.
struct Best {
    double dValue = 0;
    std::size_t nPeer = 0;
};
Best BestPeer(const std::vector<double>& values, const std::vector<std::unique_ptr<Peer>>& peers,
              bool bLargest) {
    Best best;
    for (std::size_t p = 1; p < values.size(); ++p) {
        if (values[p] > 0 && !IsOrvelTag(*peers[p]) &&
            (best.nPeer == 0 || (bLargest ? values[p] > best.dValue : values[p] < best.dValue))) {
            best = Best{values[p], p};
        }
    }
    return best;
}

// pugixml's value, the reference of the walk and the writes (the fastest
// RapidXML walk keeps every length, its writes are slow), as a Best.
Best Pugixml(const std::vector<double>& values, const std::vector<std::unique_ptr<Peer>>& peers) {
    for (std::size_t p = 1; p < peers.size(); ++p) {
        if (std::strcmp(peers[p]->Name(), "pugixml") == 0 && values[p] > 0) {
            return Best{values[p], p};
        }
    }
    return Best();
}

std::string RatioTo(double dValue, const Best& best, const std::vector<std::unique_ptr<Peer>>& peers) {
    if (dValue <= 0 || best.nPeer == 0) {
        return "-";
    }
    return FormatRatio(dValue / best.dValue) + " " + peers[best.nPeer]->Name();
}

void PrintTimeTable(const std::vector<std::unique_ptr<Peer>>& peers,
                    const std::vector<std::vector<Result>>& results, std::size_t nSize,
                    const BenchOptions& options, double dMemchr, double dMemcpy) {
    Table table({"Operation", "Library", ">MB/s repeated", ">MB/s first, fresh process", ">Peak MB",
                 ">Peak / input", ">vs fastest peer (repeated / first)", ">vs pugixml", "Notes"});
    table.AddRow(
        {"memchr (limit)", "libc", FormatNumber(dMemchr), "", "", "", "", "", "one pass over every byte"});
    table.AddRow(
        {"memcpy (limit)", "libc", FormatNumber(dMemcpy), "", "", "", "", "", "one copy of every byte"});
    for (std::size_t o = 0; o < options.operations.size(); ++o) {
        std::vector<double> repeated(peers.size(), 0);
        std::vector<double> first(peers.size(), 0);
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const Result& result = results[p][o];
            if (result.bRun && result.timing.bOk) {
                repeated[p] = Throughput(nSize, result.timing.dSeconds);
            }
            if (result.bFreshRun && result.fresh.bOk) {
                first[p] = Throughput(nSize, result.fresh.dSeconds);
            }
        }
        const Best bestRepeated = BestPeer(repeated, peers, true);
        const Best bestFirst = BestPeer(first, peers, true);
        const Best pugixmlRepeated = Pugixml(repeated, peers);
        const Best pugixmlFirst = Pugixml(first, peers);
        const Result* pOurs = results[0][o].bRun ? &results[0][o] : nullptr;
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const Result& result = results[p][o];
            if (!result.bRun) {
                continue;
            }
            const long long nPeak = result.bFreshRun && result.fresh.bOk ? result.fresh.nPeakBytes : -1;
            auto pair = [&](const Best& repeatedRef, const Best& firstRef) -> std::string {
                if (repeatedRef.nPeer == 0 || repeated[p] <= 0) {
                    return "-";
                }
                return FormatRatio(repeated[p] / repeatedRef.dValue) + " / " +
                       (first[p] > 0 && firstRef.nPeer != 0 ? FormatRatio(first[p] / firstRef.dValue) : "-");
            };
            table.AddRow(
                {OperationName(options.operations[o]), peers[p]->Name(),
                 repeated[p] > 0 ? FormatNumber(repeated[p]) : "-",
                 first[p] > 0 ? FormatNumber(first[p]) : "-", FormatMegabytes(nPeak),
                 nPeak < 0 ? "-" : FormatRatio(static_cast<double>(nPeak) / static_cast<double>(nSize)),
                 pair(bestRepeated, bestFirst), pair(pugixmlRepeated, pugixmlFirst),
                 Note(options.operations[o], result, pOurs)});
        }
    }
    table.Print();
}

void PrintInstructionTable(const std::vector<std::unique_ptr<Peer>>& peers,
                           const std::vector<std::vector<Result>>& results, std::size_t nSize,
                           const BenchOptions& options) {
    std::vector<std::string> columns = {"Operation"};
    for (const auto& pPeer : peers) {
        columns.push_back(std::string(">") + pPeer->Name());
    }
    columns.push_back(">OrvelTag / fewest peer");
    columns.push_back(">OrvelTag / pugixml");
    Table table(columns);
    for (std::size_t o = 0; o < options.operations.size(); ++o) {
        std::vector<double> perMegabyte(peers.size(), 0);
        std::vector<std::string> cells = {OperationName(options.operations[o])};
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const Result& result = results[p][o];
            if (result.bCounted && result.counted.nInstructions >= 0) {
                perMegabyte[p] = static_cast<double>(result.counted.nInstructions) / 1e6 /
                                 (static_cast<double>(nSize) / 1e6);
            }
            cells.push_back(!result.bCounted     ? ""
                            : perMegabyte[p] > 0 ? FormatNumber(perMegabyte[p])
                                                 : "failed");
        }
        cells.push_back(RatioTo(perMegabyte[0], BestPeer(perMegabyte, peers, false), peers));
        cells.push_back(RatioTo(perMegabyte[0], Pugixml(perMegabyte, peers), peers));
        table.AddRow(cells);
    }
    table.Print();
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

    const CorpusRun run(strPath, strText, options);
    std::vector<std::vector<Result>> results(peers.size(), std::vector<Result>(options.operations.size()));
    auto chosen = [&](std::size_t p) {
        return options.strOnly.empty() || options.strOnly == peers[p]->Name();
    };

    if (options.bInstructions) {
        std::vector<ChildRequest> requests;
        for (std::size_t p = 0; p < peers.size(); ++p) {
            for (std::size_t o = 0; chosen(p) && o < options.operations.size(); ++o) {
                requests.push_back(run.Request(*peers[p], options.operations[o]));
            }
        }
        const std::vector<ChildResult> counted = CountInstructions(requests, 1, 3, options.nJobs);
        std::size_t r = 0;
        for (std::size_t p = 0; p < peers.size(); ++p) {
            for (std::size_t o = 0; chosen(p) && o < options.operations.size(); ++o) {
                results[p][o].counted = counted[r++];
                results[p][o].bCounted = true;
            }
        }
        std::printf(
            "M instructions per MB (cachegrind --cache-sim=no: a process running the operation 3 times less "
            "one "
            "running it once, halved):\n\n");
        PrintInstructionTable(peers, results, nSize, options);
    }

    double dMemchr = 0;
    double dMemcpy = 0;
    if (options.bTiming) {
        // The limits: one pass that looks at every byte, one that copies every byte.
        dMemchr = Throughput(nSize, TimeMedian(
                                        options.nReps, [] {},
                                        [&] {
                                            g_pSink = std::memchr(strText.data(), '\x01', nSize);
                                            return true;
                                        })
                                        .dSeconds);
        std::string strCopy(nSize, ' ');
        dMemcpy = Throughput(nSize, TimeMedian(
                                        options.nReps, [] {},
                                        [&] {
                                            std::memcpy(&strCopy[0], strText.data(), nSize);
                                            g_chSink = strCopy[nSize / 2];
                                            return true;
                                        })
                                        .dSeconds);
        for (std::size_t p = 0; p < peers.size(); ++p) {
            peers[p]->Reset();
            for (std::size_t o = 0; chosen(p) && o < options.operations.size(); ++o) {
                run.Time(*peers[p], options.operations[o], results[p][o]);
            }
        }
        PrintTimeTable(peers, results, nSize, options, dMemchr, dMemcpy);
    }

    int nProblems = 0;
    for (std::size_t o = 0; o < options.operations.size(); ++o) {
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const Result* pOurs = results[0][o].bRun ? &results[0][o] : nullptr;
            nProblems += Problem(options.operations[o], results[p][o], pOurs).empty() ? 0 : 1;
        }
    }
    return nProblems;
}
