// SPDX-License-Identifier: MIT
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cwchar>

#include "CodePageConverter.h"
#include "CommandLine.h"
#include "WideText.h"

// Takes the arguments from the UTF-16 command line through UTF-8 into the terminal's code page,
// stopping at the first that fails.
bool CommandLineArguments(int argc, char** argv, std::vector<std::string>& arrArguments, int& nBad) {
    int nWide = 0;
    wchar_t** ppWide = CommandLineToArgvW(GetCommandLineW(), &nWide);
    if (ppWide == nullptr) {
        arrArguments.assign(argv, argv + argc);  // the run time's, for want of better
        return true;
    }
    const CCodePageConverter toTerminal(65001, CCodePageConverter::kTerminal);
    arrArguments.assign(static_cast<std::size_t>(nWide), std::string());
    bool bOk = true;
    for (int i = 0; i < nWide && bOk; ++i) {
        std::string strUtf8;
        // Convert returns -1 on success, so an offset of 0 is a failure too.
        bOk =
            AppendFromWide(CP_UTF8, ppWide[i], std::wcslen(ppWide[i]), strUtf8) && toTerminal.IsOpen() &&
            toTerminal.Convert(strUtf8.data(), strUtf8.size(), arrArguments[static_cast<std::size_t>(i)]) < 0;
        nBad = i;
    }
    // One call frees the whole array; a failure ends the loop through bOk to get here.
    LocalFree(ppWide);
    return bOk;
}
