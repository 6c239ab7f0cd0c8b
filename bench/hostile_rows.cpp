#include <unistd.h>

#include <cstdio>

#include "hostile.h"
#include "measure.h"
#include "rows.h"
#include "table.h"

namespace {
bool WriteWholeFile(const std::string& strPath, const std::string& strText) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr) {
        return false;
    }
    const bool bWritten = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
    return std::fclose(pFile) == 0 && bWritten;
}

const Operation kHostileOperations[] = {Operation::kReadString, Operation::kReadFile,
                                        Operation::kWriteString};

std::string Milliseconds(const Measurement& m) {
    return m.bOk ? FormatNumber(m.dSeconds * 1e3) : m.strFailure;
}

std::string Ratio(double dSmall, double dLarge, bool bOk) {
    return bOk && dSmall > 0 ? FormatRatio(dLarge / dSmall) : "-";
}
}  // namespace

int RunHostileRows(const BenchOptions& options) {
    std::printf(
        "## Hostile inputs (OrvelTag; each run alone in a child, on a thread with an 8 MiB stack)\n\n");
    Table table({"Input", ">N", "Operation", ">ms at N", ">ms at 2N", ">time 2N/N", ">peak MB at N",
                 ">peak MB at 2N", ">peak 2N/N"});
    std::unique_ptr<Peer> pOurs = MakeOrvelTagPeer();
    const std::string strFile = options.strOutDir + "/hostile.xml";
    int nProblems = 0;
    for (std::size_t c = 0; c < kHostileCaseCount; ++c) {
        const HostileCase& hostile = kHostileCases[c];
        const long nCount = static_cast<long>(static_cast<double>(hostile.nCount) * options.dHostileScale);
        if (nCount < 1) {
            continue;
        }
        Measurement measured[2][sizeof(kHostileOperations) / sizeof(kHostileOperations[0])];
        for (int s = 0; s < 2; ++s) {
            const std::string strText = hostile.pfnMake(nCount * (s + 1));
            if (!WriteWholeFile(strFile, strText)) {
                std::printf("cannot write %s\n", strFile.c_str());
                return 1;
            }
            Peer& ours = *pOurs;
            auto readString = [&] { return ours.ReadString(strText.c_str(), strText.size()); };
            auto readFile = [&] { return ours.ReadFile(strFile.c_str()); };
            auto reset = [&] {
                ours.Reset();
                return true;
            };
            auto read = [&] { return reset() && readString(); };
            auto writeString = [&] {
                std::size_t nBytes = 0;
                return ours.WriteString(nBytes);
            };
            measured[s][0] = MeasureInChild(reset, readString, options.nTimeoutSeconds);
            measured[s][1] = MeasureInChild(reset, readFile, options.nTimeoutSeconds);
            measured[s][2] = MeasureInChild(read, writeString, options.nTimeoutSeconds);
        }
        ::unlink(strFile.c_str());
        for (std::size_t o = 0; o < sizeof(kHostileOperations) / sizeof(kHostileOperations[0]); ++o) {
            const Measurement& small = measured[0][o];
            const Measurement& large = measured[1][o];
            const bool bBoth = small.bOk && large.bOk;
            nProblems += (small.bOk ? 0 : 1) + (large.bOk ? 0 : 1);
            table.AddRow({hostile.pszName, std::to_string(nCount), OperationName(kHostileOperations[o]),
                          Milliseconds(small), Milliseconds(large),
                          Ratio(small.dSeconds, large.dSeconds, bBoth),
                          FormatMegabytes(small.bOk ? small.nPeakBytes : -1),
                          FormatMegabytes(large.bOk ? large.nPeakBytes : -1),
                          Ratio(static_cast<double>(small.nPeakBytes), static_cast<double>(large.nPeakBytes),
                                bBoth && small.nPeakBytes >= 0)});
        }
    }
    table.Print();
    return nProblems;
}
