// SPDX-License-Identifier: MIT
#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "OutputFiles.h"

namespace {
const auto kRedrawInterval = std::chrono::milliseconds(200);
const int kMaxBarWidth = 24;
const int kMinBarWidth = 8;
const double kMiB = 1024.0 * 1024.0;
}  // namespace

bool CProgressBar::Wanted(bool bQuiet, long long nTotal) {
    // The comparison is strict: a job of exactly 8 MiB gets no bar, nor does one with
    // kUnknownTotal (-1).
    return !bQuiet && nTotal > kThreshold && IsTerminal(kStandardError);
}

CProgressBar::CProgressBar(bool bShow, const char* pszVerb, long long nTotal, bool bEstimate)
    : m_bShow(bShow), m_pszVerb(pszVerb), m_nTotal(nTotal), m_bEstimate(bEstimate) {
    m_start = m_lastDraw = Clock::now();
    if (m_bShow) {
        // The watch exists only while m_bShow is true. Add relies on this: it returns for a hidden
        // bar before it dereferences m_watch.
        m_watch.emplace();
    }
}

CProgressBar::~CProgressBar() {
    // A bar that was never drawn sends no escape sequence to standard error.
    if (m_bDrawn) {
        std::fputs("\r\033[K", stderr);
    }
}

void CProgressBar::Add(long long nBytes) {
    m_nDone += nBytes;
    if (!m_bShow) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // The first call draws at once; later ones only count until 200 ms have passed since the last
    // draw or the terminal was resized. Calls at 0, 50 and 210 ms draw at 0 and 210.
    if (!m_bDrawn || now - m_lastDraw >= kRedrawInterval || m_watch->Resized()) {
        Draw(now);
    }
}

// "reading [#####-------]  42% 12.3 of 200.0 MiB, 55.1 MiB/s", by lines
// "writing [#####-------]  42% 12.3 MiB, 55.1 MiB/s", or without a known
// total "writing 12.3 MiB, 55.1 MiB/s"; the bar narrows, then goes,
// then the rate, then the line is cut, to leave the terminal's last column free.
void CProgressBar::Draw(Clock::time_point now) {
    m_nColumns = TerminalColumns();
    m_lastDraw = now;
    const double dSeconds = std::chrono::duration<double>(now - m_start).count();
    const double dDone = static_cast<double>(m_nDone) / kMiB;
    // The first draw can fall on the same clock tick as the start, which would divide by zero.
    const double dRate = dSeconds > 0 ? dDone / dSeconds : 0.0;
    const bool bByLines = m_nLineTotal > 0;
    const bool bKnownTotal = bByLines || m_nTotal > 0;
    // Lines take precedence over bytes, and each division is reached only with a total above 0.
    double dShare = bByLines      ? static_cast<double>(m_nLines) / static_cast<double>(m_nLineTotal)
                    : bKnownTotal ? static_cast<double>(m_nDone) / static_cast<double>(m_nTotal)
                                  : 0.0;
    if (dShare > 1.0) {
        dShare = 1.0;  // an estimated total can be passed
    }
    char szFigures[96];
    if (bByLines) {
        std::snprintf(szFigures, sizeof(szFigures), " %3d%% %.1f MiB", static_cast<int>(dShare * 100), dDone);
    } else if (bKnownTotal) {
        std::snprintf(szFigures, sizeof(szFigures), " %3d%% %.1f of %s%.1f MiB",
                      static_cast<int>(dShare * 100), dDone, m_bEstimate ? "~" : "",
                      static_cast<double>(m_nTotal) / kMiB);
    } else {
        std::snprintf(szFigures, sizeof(szFigures), " %.1f MiB", dDone);
    }
    char szRate[48];
    std::snprintf(szRate, sizeof(szRate), ", %.1f MiB/s", dRate);
    const int nRoom = m_nColumns - 1;
    std::string strLine = m_pszVerb;
    std::string strFigures = szFigures;
    if (static_cast<int>(strLine.size() + strFigures.size() + std::strlen(szRate)) <= nRoom) {
        strFigures += szRate;  // the rate goes first when the line is too long
    }
    // The 3 stands for the space and two brackets around the bar. With 80 columns, "reading" (7),
    // figures of 23 and a rate of 12 leave 79 - 42 - 3 = 34, capped to 24. With 50 columns only 4
    // are left, below the minimum of 8, so the bar is dropped though the rate still fits.
    const int nBarWidth =
        std::min(kMaxBarWidth, nRoom - static_cast<int>(strLine.size() + strFigures.size()) - 3);
    if (bKnownTotal && nBarWidth >= kMinBarWidth) {
        // Rounded down: a share of 0.42 in a bar of 24 gives 10 filled and 14 empty places, and
        // only a full share fills it.
        const int nFilled = static_cast<int>(dShare * nBarWidth);
        strLine += " [" + std::string(static_cast<std::size_t>(nFilled), '#') +
                   std::string(static_cast<std::size_t>(nBarWidth - nFilled), '-') + "]";
    }
    strLine += strFigures;
    // A width of 0 or 1 leaves no room and gives an empty line; a negative number cast to size_t
    // would ask for a huge one.
    if (static_cast<int>(strLine.size()) > nRoom) {
        strLine.resize(static_cast<std::size_t>(nRoom > 0 ? nRoom : 0));
    }
    // The carriage return overwrites the previous line in place, and the erase after the text
    // removes what a longer one left behind.
    std::fprintf(stderr, "\r%s\033[K", strLine.c_str());
    m_bDrawn = true;
}
