// SPDX-License-Identifier: MIT
#include <windows.h>

#include "TerminalWindow.h"

namespace {
const int kDefaultColumns = 80;
DWORD g_nPreviousMode = 0;
}  // namespace

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int nColumns = info.srWindow.Right - info.srWindow.Left + 1;
        if (nColumns > 0) {
            return nColumns;
        }
    }
    return kDefaultColumns;
}

CTerminalWatch::CTerminalWatch() {
    // "\r" and "\033[K" redraw the bar's line: the console takes them as a
    // terminal would once it processes escapes.
    const HANDLE hError = GetStdHandle(STD_ERROR_HANDLE);
    if (GetConsoleMode(hError, &g_nPreviousMode)) {
        SetConsoleMode(hError,
                       g_nPreviousMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

CTerminalWatch::~CTerminalWatch() {
    const HANDLE hError = GetStdHandle(STD_ERROR_HANDLE);
    DWORD nMode;
    if (GetConsoleMode(hError, &nMode)) {
        SetConsoleMode(hError, g_nPreviousMode);
    }
}

bool CTerminalWatch::Resized() {
    return false;
}
