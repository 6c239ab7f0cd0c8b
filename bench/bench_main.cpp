// orveltag_bench: OrvelTag and the XML parsers of this build on the same
// corpus files, then OrvelTag alone on hostile inputs. See README.md.
#include <cstdio>

#include "bench_options.h"
#include "measure.h"
#include "rows.h"

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, options)) {
        return 2;
    }
    UseWallClock(options.bWallClock);
    std::vector<std::unique_ptr<Peer>> peers = MakePeers();
    std::printf("# OrvelTag benchmark\n\nLibraries:");
    for (const auto& pPeer : peers) {
        std::printf(" %s", pPeer->Name());
    }
    std::printf(
        ". %d timed run(s) per operation, median reported; time is %s; MB = 10^6 bytes of the corpus.\n\n",
        options.nReps,
        options.bWallClock ? "wall-clock time" : "the process's CPU time (user + system, all threads)");
    int nProblems = 0;
    for (const std::string& strCorpus : options.corpora) {
        nProblems += RunCorpusRows(peers, strCorpus, options);
    }
    if (options.dHostileScale > 0 && (options.strOnly.empty() || options.strOnly == "OrvelTag")) {
        nProblems += RunHostileRows(options);
    }
    if (nProblems > 0) {
        std::fprintf(stderr, "orveltag_bench: %d row(s) failed\n", nProblems);
        return 1;
    }
    return 0;
}
