// A one-line progress bar on standard error for reading or writing a large
// file: bytes done, total and rate, redrawn a few times a second and cleared
// at the end. A bar that is not wanted draws nothing.
#pragma once

#include <chrono>

class CProgressBar {
public:
    // Files above this size get a bar, when standard error is a terminal.
    static constexpr long long kThreshold = 8LL * 1024 * 1024;
    // Whether a job of nTotal bytes shows a bar: not quiet, standard error a terminal, above the threshold.
    static bool Wanted(bool bQuiet, long long nTotal);

    // pszVerb: "reading" or "writing". bEstimate: nTotal is a guess (shown with "~").
    CProgressBar(bool bShow, const char* pszVerb, long long nTotal, bool bEstimate);
    ~CProgressBar();  // clears the line
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void Add(long long nBytes);

private:
    using Clock = std::chrono::steady_clock;
    void Draw(Clock::time_point now);

    bool m_bShow;
    bool m_bDrawn = false;
    const char* m_pszVerb;
    long long m_nTotal;
    bool m_bEstimate;
    long long m_nDone = 0;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
};
