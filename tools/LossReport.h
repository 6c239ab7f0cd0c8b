// SPDX-License-Identifier: MIT
// What a write of a document would lose or change, told on standard error, as
// the library's read recorded it (OrvelReadRecord.h): an element's text beside
// its child tags, which the writer does not write; references other than the
// five predefined entities, which it writes with "&amp;"; attribute values
// trimmed at an end; attributes replaced by a later one of equal name; tags
// whose written markup would not read back as the same tag.
#pragma once

#include "ToolContext.h"
#include "ToolDocument.h"

// Reports unless quiet "FILE:LINE:COLUMN: warning: ..." ("error:" with
// bAsErrors) for the first finding of each kind, with the count when there
// are more. Returns the number of findings.
long long ReportWriteLoss(const CToolContext& context, const CToolDocument& doc, const CInputFile& file,
                          bool bAsErrors);

// Whether --in-place must leave pszFile as it is, because a write would lose
// or change nLosses texts and --force is not given; says so.
bool RefusesInPlace(const CToolContext& context, const char* pszFile, long long nLosses);
