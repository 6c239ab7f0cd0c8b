// SPDX-License-Identifier: MIT
// The command line: the command, its files and the options.
#pragma once

#include <OrvelTagTypes.h>

#include <string>
#include <vector>

enum class EToolCommand { None, Check, Format, Compact, Tree, Convert };

struct CToolOptions {
    EToolCommand eCommand = EToolCommand::None;
    std::vector<std::string> arrFiles;
    bool bHasOutput = false;  // -o OUT
    std::string strOutput;
    ORVEL_ENDOFLINE eEndOfLine = ORVEL_ENDOFLINE_LF;
    bool bInPlace = false;
    bool bForce = false;   // --in-place also when text would be lost or changed
    bool bStrict = false;  // check: what a write would lose or change is an error
    bool bFind = false;    // tree --find NAME
    std::string strFind;
    int nTargetCodePage = 0;    // convert --to CP; 0 when not given
    bool bHasCodePage = false;  // --code-page CP; else each file's declaration says
    int nCodePage = 932;
    bool bNoCase = false;
    bool bHasThreads = false;  // --threads N: check, format, compact and convert read on N threads
    int nReadThreads = 1;      // SetReadThreads: 0 for one a core
    bool bQuiet = false;
    bool bRawMessages = false;  // the library's messages even where the terminal cannot show them
    bool bHelp = false;
    std::string strHelpCommand;  // help COMMAND, COMMAND --help: that command's part of the manual
    bool bVersion = false;
};

// Fills options from the arguments: 1 when they make a valid command line (or
// ask for --help or --version); 0 after printing the usage error.
int ParseToolOptions(int argc, char** argv, CToolOptions& options);
