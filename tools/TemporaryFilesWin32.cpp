// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "ReplacementFile.h"
#include "TemporaryFiles.h"

namespace {
std::mutex g_lock;
std::vector<std::wstring> g_arrNames;

void RemoveAll() {
    const std::lock_guard<std::mutex> guard(g_lock);
    for (const std::wstring& strName : g_arrNames) {
        DeleteFileW(strName.c_str());
    }
    g_arrNames.clear();
}

// Runs on a thread of its own. Ctrl-C and Ctrl-Break end the tool with the
// system's status for them (never 0, whatever the default handler gives);
// for a closed console or the end of the session the system ends it.
BOOL WINAPI RemoveOnEnd(DWORD nEvent) {
    RemoveAll();
    if (nEvent == CTRL_C_EVENT || nEvent == CTRL_BREAK_EVENT) {
        TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    }
    return FALSE;
}

extern "C" void RemoveAtExit() {
    RemoveAll();
}
}  // namespace

void RemoveWhenEnding(const std::wstring& strName) {
    const std::lock_guard<std::mutex> guard(g_lock);
    g_arrNames.push_back(strName);
}

void KeepTemporaryFile(const std::wstring& strName) {
    const std::lock_guard<std::mutex> guard(g_lock);
    for (auto it = g_arrNames.begin(); it != g_arrNames.end(); ++it) {
        if (*it == strName) {
            g_arrNames.erase(it);
            return;
        }
    }
}

void InstallTempFileCleanup() {
    SetConsoleCtrlHandler(RemoveOnEnd, TRUE);
    std::atexit(RemoveAtExit);
}
