// SPDX-License-Identifier: MIT
// The last error report of an object, or an empty report when it has none.
#pragma once

#include <string>

#include "VornBase.h"

// Copies an object's error report into standard strings, so that tests can compare and join its
// parts without CString; bHeld tells a missing report from one whose texts are empty.
struct Report {
    bool bHeld = false;
    std::string strComponent;
    std::string strSource;
    long nLine = 0;
    std::string strMessage;
    std::string strCode;
};

inline Report ReportOf(const CVornBaseClass& object) {
    CVornErrorInfo info;
    Report report;
    report.bHeld = object.GetVornErrorInfo(info) != 0;
    // Passing the length copies the whole text, even past an embedded NUL.
    report.strComponent.assign(info.strComponent.GetString(), info.strComponent.GetLength());
    report.strSource.assign(info.strSource.GetString(), info.strSource.GetLength());
    report.nLine = info.nLine;
    report.strMessage.assign(info.strMessage.GetString(), info.strMessage.GetLength());
    report.strCode.assign(info.strCode.GetString(), info.strCode.GetLength());
    return report;
}
