// The command line: the command, its files and the options.
#pragma once

#include <OrvelTagTypes.h>

#include <string>
#include <vector>

enum class EToolCommand { None, Check, Format, Compact, Tree };

struct CToolOptions {
    EToolCommand eCommand = EToolCommand::None;
    std::vector<std::string> arrFiles;
    bool bHasOutput = false;  // -o OUT
    std::string strOutput;
    ORVEL_ENDOFLINE eEndOfLine = ORVEL_ENDOFLINE_LF;
    bool bInPlace = false;
    bool bFind = false;  // tree --find NAME
    std::string strFind;
    int nCodePage = 932;
    bool bNoCase = false;
    bool bQuiet = false;
    bool bHelp = false;
    bool bVersion = false;
};

// Fills options from the arguments: 1 when they make a valid command line (or
// ask for --help or --version); 0 after printing the usage error.
int ParseToolOptions(int argc, char** argv, CToolOptions& options);
