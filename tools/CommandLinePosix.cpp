// SPDX-License-Identifier: MIT
#include "CommandLine.h"

// Copies argv unchanged, so it returns only true and sets no number.
bool CommandLineArguments(int argc, char** argv, std::vector<std::string>& arrArguments, int&) {
    arrArguments.assign(argv, argv + argc);
    return true;
}
