// SPDX-License-Identifier: MIT
// The commands. Each returns the tool's exit status: 0 success, 1 a markup
// error, an empty file, text that a write would lose (check --strict,
// --in-place without --force) or a character convert cannot write, 2 a usage,
// file or system failure.
#pragma once

#include <functional>

#include "ToolContext.h"

int RunCheck(const CToolContext& context);
int RunFormat(const CToolContext& context);
int RunCompact(const CToolContext& context);
int RunTree(const CToolContext& context);
int RunConvert(const CToolContext& context);

// The input of a command that writes as format does. With --in-place, FILE
// must be a regular file: it is opened in target (and read through its
// descriptor); anything else is refused. True with file set; false after a
// reported failure, with its exit status in nStatus.
class CInPlaceTarget;
bool OpenFormatInput(const CToolContext& context, const char* pszFile, CInPlaceTarget& target,
                     CInputFile& file, int& nStatus);
// --in-place: writes the new text with write (its exit status, after
// reporting a failure) into a new file beside the target, renamed over it only
// after a complete write; a failure leaves the target as it was, and says so;
// a target another program changed meanwhile keeps that program's text (1).
class CToolOutput;
using CWriteNewText = std::function<int(CToolOutput& output)>;
int ReplaceInPlace(const CToolContext& context, const CInPlaceTarget& target, const char* pszFile,
                   const CWriteNewText& write);
// Writes doc as format does (the options say where: -o, --in-place of the
// target, or standard output) and returns the exit status.
class CToolDocument;
int WriteFormattedDocument(const CToolContext& context, CToolDocument& doc, const CInPlaceTarget& target,
                           const char* pszFile);
