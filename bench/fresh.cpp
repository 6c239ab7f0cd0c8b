// SPDX-License-Identifier: MIT
#include "fresh.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
std::string OwnPath() {
    char szPath[4096];
    const ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    // readlink adds no terminator, so its return value sets the length; an error gives an empty
    // string.
    return n > 0 ? std::string(szPath, static_cast<std::size_t>(n)) : std::string();
}

// A running child: its process and the files its output goes to.
struct Running {
    pid_t pid = -1;
    std::string strOut;  // the child's report
    std::string strLog;  // valgrind's log, when counted
};

std::string ReadText(const std::string& strPath) {
    std::string strText;
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "rb")) {
        char aBuffer[4096];
        std::size_t n;
        while ((n = std::fread(aBuffer, 1, sizeof(aBuffer), pFile)) > 0) {
            strText.append(aBuffer, n);
        }
        std::fclose(pFile);
    }
    return strText;
}

// Starts the child of request; under cachegrind when bCount. nSerial names its files.
Running Start(const ChildRequest& request, bool bCount, int nSerial) {
    Running running;
    const std::string strBase =
        request.strOutDir + "/child-" + std::to_string(::getpid()) + "-" + std::to_string(nSerial);
    running.strOut = strBase + ".out";
    std::vector<std::string> args;
    if (bCount) {
        // The log has its own file so that valgrind's text cannot mix with the report that Finish
        // parses.
        running.strLog = strBase + ".log";
        args = {"valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=" + strBase + ".cg",
                "--log-file=" + running.strLog};
    }
    args.push_back(OwnPath());
    for (std::string& strArg : ChildArguments(request)) {
        args.push_back(std::move(strArg));
    }
    // These pointers go into the strings of args, so args must not change from here until the
    // exec; the null marks the end for execvp.
    std::vector<char*> argv;
    for (std::string& strArg : args) {
        argv.push_back(&strArg[0]);
    }
    argv.push_back(nullptr);
    // Puts out the text printed so far before the child runs and leaves the child's copy of the
    // buffer empty.
    std::fflush(stdout);
    running.pid = ::fork();
    if (running.pid == 0) {
        // The descriptor closes on exec, but the copy dup2 makes as standard output does not, so
        // the new program still writes to the file.
        const int fd = ::open(running.strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return running;
}

// Waits for running and reads what it reported.
ChildResult Finish(const Running& running, int nStatus) {
    ChildResult result;
    const std::string strReport = ReadText(running.strOut);
    ::unlink(running.strOut.c_str());
    if (!running.strLog.empty()) {
        const std::string strLog = ReadText(running.strLog);
        ::unlink(running.strLog.c_str());
        ::unlink((running.strLog.substr(0, running.strLog.size() - 4) + ".cg").c_str());
        // The label is nine characters long, so scanning starts right after it. Only digits up to
        // the line's end are taken, which drops spaces and thousands separators: "1,234,567" gives
        // 1234567.
        const std::size_t nAt = strLog.find("I   refs:");
        if (nAt != std::string::npos) {
            long long nCount = 0;
            for (std::size_t i = nAt + 9; i < strLog.size() && strLog[i] != '\n'; ++i) {
                if (strLog[i] >= '0' && strLog[i] <= '9') {
                    nCount = nCount * 10 + (strLog[i] - '0');
                }
            }
            result.nInstructions = nCount;
        }
    }
    // Both numbers must parse for success: "ok 0.25 1048576" gives 0.25 seconds and a peak of
    // 1048576 bytes.
    double dSeconds = 0;
    long long nPeak = -1;
    char szWord[64] = "";
    // Death by signal is tested before the report, so a child killed after writing "ok" still
    // counts as failed.
    if (WIFSIGNALED(nStatus)) {
        const int nSignal = WTERMSIG(nStatus);
        result.strFailure = nSignal == SIGALRM ? "timeout" : "signal " + std::to_string(nSignal);
    } else if (std::sscanf(strReport.c_str(), "ok %lf %lld", &dSeconds, &nPeak) == 2) {
        result.bOk = true;
        result.dSeconds = dSeconds;
        result.nPeakBytes = nPeak;
    } else if (std::sscanf(strReport.c_str(), "failed %63s", szWord) == 1) {
        result.strFailure = szWord;
    } else {
        result.strFailure = "no report";
    }
    return result;
}
}  // namespace

ChildResult RunFresh(const ChildRequest& request) {
    const Running running = Start(request, false, 0);
    if (running.pid < 0) {
        ChildResult result;
        result.strFailure = "no fork";
        return result;
    }
    int nStatus = 0;
    ::waitpid(running.pid, &nStatus, 0);
    return Finish(running, nStatus);
}

bool HaveValgrind() {
    return std::system("valgrind --version >/dev/null 2>&1") == 0;
}

std::vector<ChildResult> CountInstructions(const std::vector<ChildRequest>& requests, int nFewer, int nMore,
                                           int nJobs) {
    // Two processes per request: [2 r] runs nFewer times, [2 r + 1] nMore times.
    const std::size_t nTasks = requests.size() * 2;
    // Indexed by task, not by order of finishing, so results land in place however the children
    // overtake each other.
    std::vector<ChildResult> counted(nTasks);
    std::map<pid_t, std::pair<std::size_t, Running>> running;
    std::size_t nNext = 0;
    while (nNext < nTasks || !running.empty()) {
        // At least one child may run even when nJobs is zero or negative; otherwise the outer loop
        // would never advance.
        while (nNext < nTasks && static_cast<int>(running.size()) < std::max(1, nJobs)) {
            ChildRequest request = requests[nNext / 2];
            request.nTimes = nNext % 2 == 0 ? nFewer : nMore;
            const Running started = Start(request, true, static_cast<int>(nNext));
            if (started.pid < 0) {
                counted[nNext].strFailure = "no fork";
            } else {
                running[started.pid] = {nNext, started};
            }
            ++nNext;
        }
        int nStatus = 0;
        const pid_t pid = ::wait(&nStatus);
        if (pid < 0) {
            break;
        }
        auto it = running.find(pid);
        if (it != running.end()) {
            // The task number stored with the child picks the slot; erasing the entry frees a
            // place for the next start.
            counted[it->second.first] = Finish(it->second.second, nStatus);
            running.erase(it);
        }
    }
    std::vector<ChildResult> results(requests.size());
    for (std::size_t r = 0; r < requests.size(); ++r) {
        const ChildResult& fewer = counted[2 * r];
        const ChildResult& more = counted[2 * r + 1];
        // Seconds and peak come from the longer run; only the instruction count is replaced below.
        results[r] = more;
        if (!fewer.bOk || !more.bOk || fewer.nInstructions < 0 || more.nInstructions < 0) {
            results[r].bOk = false;
            results[r].nInstructions = -1;
            results[r].strFailure = fewer.bOk ? more.strFailure : fewer.strFailure;
            continue;
        }
        // With nFewer 1 and nMore 3, counts of 12 and 26 million give 7 million a run, and the 5
        // million of setup cancel. nMore must differ from nFewer.
        results[r].nInstructions = (more.nInstructions - fewer.nInstructions) / (nMore - nFewer);
    }
    return results;
}
