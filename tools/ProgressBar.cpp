#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace {
const auto kRedrawInterval = std::chrono::milliseconds(200);
const int kBarWidth = 24;
const double kMiB = 1024.0 * 1024.0;
}  // namespace

bool CProgressBar::Wanted(bool bQuiet, long long nTotal) {
    return !bQuiet && nTotal > kThreshold && isatty(STDERR_FILENO) == 1;
}

CProgressBar::CProgressBar(bool bShow, const char* pszVerb, long long nTotal, bool bEstimate)
    : m_bShow(bShow), m_pszVerb(pszVerb), m_nTotal(nTotal), m_bEstimate(bEstimate) {
    m_start = m_lastDraw = Clock::now();
}

CProgressBar::~CProgressBar() {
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
    if (!m_bDrawn || now - m_lastDraw >= kRedrawInterval) {
        Draw(now);
    }
}

void CProgressBar::Draw(Clock::time_point now) {
    m_lastDraw = now;
    double dShare = m_nTotal > 0 ? static_cast<double>(m_nDone) / static_cast<double>(m_nTotal) : 0.0;
    if (dShare > 1.0) {
        dShare = 1.0;  // an estimated total can be passed
    }
    char szBar[kBarWidth + 1];
    const int nFilled = static_cast<int>(dShare * kBarWidth);
    for (int i = 0; i < kBarWidth; ++i) {
        szBar[i] = i < nFilled ? '#' : '-';
    }
    szBar[kBarWidth] = 0;
    const double dSeconds = std::chrono::duration<double>(now - m_start).count();
    const double dRate = dSeconds > 0 ? static_cast<double>(m_nDone) / kMiB / dSeconds : 0.0;
    std::fprintf(stderr, "\r%s [%s] %3d%% %.1f of %s%.1f MiB, %.1f MiB/s\033[K", m_pszVerb, szBar,
                 static_cast<int>(dShare * 100), static_cast<double>(m_nDone) / kMiB, m_bEstimate ? "~" : "",
                 static_cast<double>(m_nTotal) / kMiB, dRate);
    m_bDrawn = true;
}
