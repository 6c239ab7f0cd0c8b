// SPDX-License-Identifier: MIT
// A document whose file lines pass a test hook before they are written: the
// hook sees each line, may act while the file is open, and may fail the line.
// It replaces only WriteFileLineData: reads and writes keep the document's own
// routes, which call WriteFileLineData for every line.
#pragma once

#include <functional>

#include "OrvelTagDocument.h"

namespace write_test {

class ProbeDocument : public COrvelDocument1 {
public:
    ProbeDocument() { KeepOwnSteps(OWN_READ_STEPS | OWN_WRITE_STEPS); }

    // Called with the 0-based number and the text of each line; false fails
    // that line (result 0, no report, nothing of it written).
    std::function<bool(int nLine, const char* pszLine)> onLine;
    // false: lines that pass the hook are not handed to the file.
    bool bWriteThrough = true;
    int nLinesSeen = 0;
    int nLinesWritten = 0;  // lines the file layer took without an error

protected:
    int WriteFileLineData(const char* pszLine) override {
        const int nLine = nLinesSeen++;
        if (onLine && !onLine(nLine, pszLine)) {
            return 0;
        }
        if (!bWriteThrough) {
            return 1;
        }
        const int nResult = COrvelDocument1::WriteFileLineData(pszLine);
        if (nResult) {
            ++nLinesWritten;
        }
        return nResult;
    }
};

}  // namespace write_test
