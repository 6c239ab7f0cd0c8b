// SPDX-License-Identifier: MIT
// The command line's arguments as text of the terminal's encoding, as
// TerminalText reads them. One source per system (CommandLinePosix.cpp: argv
// as it is; CommandLineWin32.cpp: the UTF-16 command line in the terminal's
// code page, since the run time's argv cannot hold UTF-8).
#pragma once

#include <string>
#include <vector>

// Fills arrArguments (the program's name first): true; false when an argument
// has no form in the terminal's encoding (nBad: its number).
bool CommandLineArguments(int argc, char** argv, std::vector<std::string>& arrArguments, int& nBad);
