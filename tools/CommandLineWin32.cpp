#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "CodePageConverter.h"
#include "CommandLine.h"

namespace {
// UTF-16 to UTF-8, which holds every character.
std::string Utf8(const wchar_t* pszWide) {
    const int nOut = WideCharToMultiByte(CP_UTF8, 0, pszWide, -1, nullptr, 0, nullptr, nullptr);
    std::string strOut(static_cast<std::size_t>(nOut > 0 ? nOut : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, pszWide, -1, &strOut[0], nOut, nullptr, nullptr);
    strOut.pop_back();  // the terminating zero
    return strOut;
}
}  // namespace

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
        const std::string strUtf8 = Utf8(ppWide[i]);
        bOk = toTerminal.IsOpen() && toTerminal.Convert(strUtf8.data(), strUtf8.size(),
                                                        arrArguments[static_cast<std::size_t>(i)]) < 0;
        nBad = i;
    }
    LocalFree(ppWide);
    return bOk;
}
