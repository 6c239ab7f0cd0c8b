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

// Runs on a thread of its own; the system ends the tool after it, as before.
BOOL WINAPI RemoveOnEnd(DWORD) {
    RemoveAll();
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
