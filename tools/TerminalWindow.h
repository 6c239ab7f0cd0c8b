// SPDX-License-Identifier: MIT
// The terminal standard error shows on, as the progress bar needs it: its
// width, and a resize as it happens, for a redraw at once. One source
// per system (TerminalWindowPosix.cpp: TIOCGWINSZ and SIGWINCH;
// TerminalWindowWin32.cpp: the console's screen buffer).
#pragma once

// The columns of the terminal, 80 when they cannot be read.
int TerminalColumns();

// While a watch exists, Resized tells of a resize. On Windows it also lets
// the console take the bar's escapes.
class CTerminalWatch {
public:
    CTerminalWatch();
    ~CTerminalWatch();
    CTerminalWatch(const CTerminalWatch&) = delete;
    CTerminalWatch& operator=(const CTerminalWatch&) = delete;

    // True once after each resize (POSIX); never on Windows, which has no
    // signal for it: there the bar catches up at its next draw.
    bool Resized();
};
