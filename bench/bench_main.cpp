// SPDX-License-Identifier: MIT
// orveltag_bench: OrvelTag and the XML parsers of this build on the same
// corpus files, then OrvelTag alone on hostile inputs. See README.md.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_options.h"
#include "child.h"
#include "fresh.h"
#include "measure.h"
#include "rows.h"

namespace {
// One memory regime for every library: glibc keeps freed memory in its heap
// (no trimming between repetitions) and maps blocks of its own only from
// 32 MiB. Without it, glibc hands a large tree back to the kernel after each
// repetition and the next one pays its page faults, for some libraries and
// not others. The tunables are read when a process starts, so the benchmark
// starts itself again with them; its children inherit them.
const char kMemoryRegime[] = "glibc.malloc.trim_threshold=17179869184:glibc.malloc.mmap_threshold=33554432";

void EnterMemoryRegime(char** argv) {
    const char* pszTunables = std::getenv("GLIBC_TUNABLES");
    if (pszTunables != nullptr && std::strstr(pszTunables, kMemoryRegime) != nullptr) {
        return;
    }
    const std::string strTunables = pszTunables == nullptr || *pszTunables == 0
                                        ? kMemoryRegime
                                        : std::string(pszTunables) + ":" + kMemoryRegime;
    ::setenv("GLIBC_TUNABLES", strTunables.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::perror("orveltag_bench: cannot start again with GLIBC_TUNABLES");
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        return RunChild(argc, argv);
    }
    EnterMemoryRegime(argv);
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, options)) {
        return 2;
    }
    if (options.bInstructions && !HaveValgrind()) {
        std::fprintf(stderr, "orveltag_bench: --instructions counts with valgrind, which was not found\n");
        return 2;
    }
    UseWallClock(options.bWallClock);
    std::vector<std::unique_ptr<Peer>> peers = MakePeers(options.bThreads);
    std::printf("# OrvelTag benchmark\n\nLibraries:");
    for (const auto& pPeer : peers) {
        std::printf(" %s", pPeer->Name());
    }
    std::printf(
        ". Memory regime for all: GLIBC_TUNABLES=%s. %d timed run(s) per operation, median reported; time is "
        "%s; "
        "MB = 10^6 bytes of the corpus.\n\n",
        std::getenv("GLIBC_TUNABLES"), options.nReps,
        options.bWallClock ? "wall-clock time" : "the process's CPU time (user + system, all threads)");
    int nProblems = 0;
    for (const std::string& strCorpus : options.corpora) {
        nProblems += RunCorpusRows(peers, strCorpus, options);
    }
    if (options.dHostileScale > 0 && (options.strOnly.empty() || options.strOnly == "OrvelTag")) {
        nProblems += RunHostileRows(options);
    }
    std::fflush(stdout);
    if (nProblems > 0) {
        std::fprintf(stderr, "orveltag_bench: %d row(s) failed\n", nProblems);
        return 1;
    }
    return 0;
}
