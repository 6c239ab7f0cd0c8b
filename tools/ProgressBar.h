// SPDX-License-Identifier: MIT
// A one-line progress bar on standard error for reading or writing a large
// file: bytes done, total and rate, redrawn a few times a second and cleared
// at the end. The line fits the terminal's width, also after the terminal is
// resized, so it never wraps. A bar that is not wanted draws nothing.
#pragma once

#include <chrono>
#include <optional>

#include "TerminalWindow.h"

class CProgressBar {
public:
    // Files above this size get a bar, when standard error is a terminal.
    static constexpr long long kThreshold = 8LL * 1024 * 1024;
    // A total that is not known: the bar shows the bytes done, without a share.
    static constexpr long long kUnknownTotal = -1;
    // Whether a job of nTotal bytes shows a bar: not quiet, standard error a terminal, above the threshold.
    static bool Wanted(bool bQuiet, long long nTotal);

    // pszVerb: "reading" or "writing". bEstimate: nTotal is a guess (shown with "~").
    CProgressBar(bool bShow, const char* pszVerb, long long nTotal, bool bEstimate);
    ~CProgressBar();  // clears the line
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void Add(long long nBytes);
    // A write of nLines lines in all: the share shown is that of the lines
    // written (AddLine), the bytes are shown as they come.
    void CountLines(long long nLines) { m_nLineTotal = nLines; }
    void AddLine(long long nBytes) {
        ++m_nLines;
        Add(nBytes);
    }

private:
    using Clock = std::chrono::steady_clock;
    void Draw(Clock::time_point now);

    bool m_bShow;
    bool m_bDrawn = false;
    const char* m_pszVerb;
    long long m_nTotal;
    bool m_bEstimate;
    long long m_nDone = 0;
    long long m_nLineTotal = 0;  // 0: the share is that of the bytes, if their total is known
    long long m_nLines = 0;
    int m_nColumns = 0;                     // the terminal's width, read at each draw
    std::optional<CTerminalWatch> m_watch;  // while the bar is shown
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
};
