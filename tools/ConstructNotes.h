// SPDX-License-Identifier: MIT
// Notes for constructs that tag documents do not have (a document type
// declaration, CDATA, a byte order mark, UTF-16 or UTF-32 text, a control tag
// with free text, "--" inside a comment). The library reports what it meets
// there in its own words ("ECT160 no start tag"); the note names the
// construct and what to do. Found in the few bytes of the input at the
// start and around the reported offset, looked at again.
#pragma once

#include <string>

#include "InputFile.h"

// The note's text ("the file is UTF-16 text ...: convert it ...") for the
// report of pszCode at nOffset of the input; empty when no such construct is there.
std::string ConstructNote(const char* pszCode, long long nOffset, const CInputFile& file);
