// SPDX-License-Identifier: MIT
// The text of orveltag --help, also made into the manual page orveltag(1).
#pragma once

#include <string>

extern const char* const kToolManual;

// The part of the manual on one command (its entry under "Commands:", with
// its options), then a pointer to the rest; empty for a name that is no command.
std::string CommandManual(const std::string& strCommand);
