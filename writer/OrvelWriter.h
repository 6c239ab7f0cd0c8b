// SPDX-License-Identifier: MIT
// The file output under the document's write operations, shared by the
// serializer's file form and WriteFileLineData.
#pragma once

#include "OrvelDocument1.h"

// Writes the nLength bytes at pLine to pFile, the file of doc's WriteFile:
// 1; 0 without a file, or after a file error, reported on doc and the file aborted.
int OrvelPutLine(COrvelDocument1& doc, CFile* pFile, const char* pLine, unsigned nLength);

// Closes pFile, the file of doc's WriteFile: 1; 0 after a file error, reported
// on doc exactly as a line that failed (the file layer buffers lines).
int OrvelCloseOutput(COrvelDocument1& doc, CFile& file);
