// SPDX-License-Identifier: MIT
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "TerminalWindow.h"

namespace {
const int kDefaultColumns = 80;

// Set by SIGWINCH: the terminal's width is read again before the next draw.
volatile std::sig_atomic_t g_bResized = 0;
struct sigaction g_previousResize;

extern "C" void NoteResize(int) {
    g_bResized = 1;
}
}  // namespace

int TerminalColumns() {
    struct winsize size;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kDefaultColumns;
}

CTerminalWatch::CTerminalWatch() {
    struct sigaction resize = {};
    resize.sa_handler = NoteResize;
    resize.sa_flags = SA_RESTART;  // reads and writes go on through a resize
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &g_previousResize);
}

CTerminalWatch::~CTerminalWatch() {
    sigaction(SIGWINCH, &g_previousResize, nullptr);
}

bool CTerminalWatch::Resized() {
    if (!g_bResized) {
        return false;
    }
    g_bResized = 0;
    return true;
}
