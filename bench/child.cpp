// SPDX-License-Identifier: MIT
#include "child.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files.h"
#include "hostile.h"
#include "measure.h"
#include "peer.h"

namespace {
// A "VmXXX:" field of /proc/self/status in bytes; -1 when missing.
long long StatusBytes(const char* pszField) {
    std::FILE* pFile = std::fopen("/proc/self/status", "r");
    if (pFile == nullptr) {
        return -1;
    }
    char szLine[256];
    long long nBytes = -1;
    const std::size_t nField = std::strlen(pszField);
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        if (std::strncmp(szLine, pszField, nField) == 0) {
            nBytes = std::atoll(szLine + nField) * 1024;
            break;
        }
    }
    std::fclose(pFile);
    return nBytes;
}

// Resets the kernel's resident-memory high-water mark (VmHWM) to the resident size.
bool ResetPeakMemory() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool bOk = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return bOk;
}

bool NeedsText(Operation eOperation) {
    return eOperation != Operation::kReadFile;
}

// The input of a request: its text (read or generated, when the operation
// needs it), the file that ReadFile reads, and what the read must give.
struct Input {
    std::string strText;
    std::string strPath;
    std::string strWritten;  // the file that WriteFile writes, this process's own
    const HostileCase* pHostile = nullptr;
    long long nCount = 0;
};

bool LoadInput(const ChildRequest& request, Input& input) {
    input.strWritten =
        request.strOutDir + "/written-" + request.strLibrary + "-" + std::to_string(::getpid()) + ".xml";
    if (request.strSource.compare(0, 8, "hostile:") != 0) {
        input.strPath = request.strSource;
        return !NeedsText(request.eOperation) || ReadWholeFile(input.strPath, input.strText);
    }
    const char* pszCase = request.strSource.c_str() + 8;
    const char* pszCount = std::strchr(pszCase, ':');
    if (pszCount == nullptr) {
        return false;
    }
    input.pHostile = FindHostileCase(std::string(pszCase, pszCount));
    input.nCount = std::atoll(pszCount + 1);
    if (input.pHostile == nullptr) {
        return false;
    }
    input.strPath = HostileFilePath(request.strOutDir, *input.pHostile, input.nCount);
    if (NeedsText(request.eOperation)) {
        input.strText = input.pHostile->pfnMake(input.nCount);
    }
    return true;
}

struct ChildWork {
    const ChildRequest* pRequest;
    Input* pInput;
    std::vector<std::unique_ptr<Peer>>* pPeers;
    ChildResult result;
};

// One run of the operation on peer. A hostile input that must fail passes
// when the read fails at the line it names.
bool Operate(Peer& peer, const ChildRequest& request, const Input& input) {
    bool bOk = false;
    switch (request.eOperation) {
        case Operation::kReadString:
            bOk = peer.ReadString(input.strText.c_str(), input.strText.size());
            break;
        case Operation::kReadFile:
            bOk = peer.ReadFile(input.strPath.c_str());
            break;
        case Operation::kWalk: {
            WalkCount count;
            bOk = peer.Walk(count);
            break;
        }
        case Operation::kWriteString: {
            std::size_t nBytes = 0;
            bOk = peer.WriteString(nBytes);
            break;
        }
        case Operation::kWriteFile:
            bOk = peer.WriteFile(input.strWritten.c_str());
            break;
    }
    if (input.pHostile == nullptr || input.pHostile->pfnErrorLine == nullptr ||
        NeedsDocument(request.eOperation)) {
        return bOk;
    }
    long long nLine = 0;
    const long long nExpected = input.pHostile->pfnErrorLine(input.nCount);
    return !bOk && peer.LastErrorLine(nLine) && nLine == nExpected;
}

void* RunWork(void* p) {
    ChildWork& work = *static_cast<ChildWork*>(p);
    const ChildRequest& request = *work.pRequest;
    std::vector<std::unique_ptr<Peer>>& peers = *work.pPeers;
    for (auto& pPeer : peers) {
        pPeer->Reset();
    }
    if (NeedsDocument(request.eOperation) &&
        !peers[0]->ReadString(work.pInput->strText.c_str(), work.pInput->strText.size())) {
        work.result.strFailure = "setup failed";
        return nullptr;
    }
    malloc_trim(0);  // free pages the setup left in the heap must fault in again to count
    long long nBase = 0;
    const bool bPeakKnown = ResetPeakMemory() && (nBase = StatusBytes("VmRSS:")) >= 0;
    work.result.bOk = true;
    for (int i = 0; i < request.nTimes; ++i) {
        Peer& peer = NeedsDocument(request.eOperation) ? *peers[0] : *peers[static_cast<std::size_t>(i)];
        const double dStart = ClockSeconds();
        const bool bOk = Operate(peer, request, *work.pInput);
        if (i == 0) {
            work.result.dSeconds = ClockSeconds() - dStart;
            if (bPeakKnown) {
                work.result.nPeakBytes = std::max(0LL, StatusBytes("VmHWM:") - nBase);
            }
        }
        work.result.bOk = work.result.bOk && bOk;
    }
    if (!work.result.bOk) {
        work.result.strFailure = "failed";
    }
    return nullptr;
}

const std::size_t kThreadStack = 8 * 1024 * 1024;  // a thread's default stack
}  // namespace

std::vector<std::string> ChildArguments(const ChildRequest& request) {
    return {"--child",
            request.strLibrary,
            OperationName(request.eOperation),
            request.strSource,
            std::to_string(request.nTimes),
            request.strOutDir,
            std::to_string(request.nTimeoutSeconds),
            request.bWallClock ? "wall" : "cpu"};
}

int RunChild(int argc, char** argv) {
    ChildRequest request;
    if (argc != 9 || !ParseOperation(argv[3], request.eOperation)) {
        std::printf("failed bad-arguments\n");
        return 2;
    }
    request.strLibrary = argv[2];
    request.strSource = argv[4];
    request.nTimes = std::atoi(argv[5]);
    request.strOutDir = argv[6];
    request.nTimeoutSeconds = std::atoi(argv[7]);
    request.bWallClock = std::strcmp(argv[8], "wall") == 0;
    UseWallClock(request.bWallClock);
    ::alarm(static_cast<unsigned>(request.nTimeoutSeconds));

    Input input;
    if (!LoadInput(request, input)) {
        std::printf("failed no-input\n");
        return 1;
    }
    std::vector<std::unique_ptr<Peer>> peers;
    const int nPeers = NeedsDocument(request.eOperation) ? 1 : std::max(1, request.nTimes);
    for (int i = 0; i < nPeers; ++i) {
        std::unique_ptr<Peer> pPeer = MakePeer(request.strLibrary);
        if (pPeer == nullptr) {
            std::printf("failed no-library\n");
            return 1;
        }
        peers.push_back(std::move(pPeer));
    }
    ChildWork work{&request, &input, &peers, ChildResult()};
    pthread_attr_t attr;
    pthread_t thread;
    if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kThreadStack) != 0 ||
        pthread_create(&thread, &attr, RunWork, &work) != 0) {
        std::printf("failed no-thread\n");
        return 1;
    }
    pthread_join(thread, nullptr);
    ::unlink(input.strWritten.c_str());
    if (work.result.bOk) {
        std::printf("ok %.9f %lld\n", work.result.dSeconds, work.result.nPeakBytes);
    } else {
        std::printf("failed %s\n", work.result.strFailure.c_str());
    }
    std::fflush(stdout);
    ::_exit(work.result.bOk ? 0 : 1);  // no destructors: teardown is neither timed nor counted
}
