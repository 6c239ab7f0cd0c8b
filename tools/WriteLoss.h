// What a write of a document would lose or change, told on standard error:
// an element's text beside its child tags, which the writer does not write,
// and references other than the five predefined entities, which it writes
// with "&amp;" and so changes their meaning.
#pragma once

#include "ToolContext.h"
#include "ToolDocument.h"

// Looks at what doc, read from the file, holds, and reports unless quiet
// "FILE:LINE:COLUMN: warning: ..." ("error:" with bAsErrors) for the first
// of each kind, with the count when there are more. Positions come from a
// second look at the file; for a pipe, only the lost text is found, in the
// tree, without a position. Returns the number of findings.
long long ReportWriteLoss(const CToolContext& context, CToolDocument& doc, const CInputFile& file,
                          bool bAsErrors);

// Whether --in-place must leave pszFile as it is, because a write would lose
// or change nLosses texts and --force is not given; says so.
bool RefusesInPlace(const CToolContext& context, const char* pszFile, long long nLosses);
