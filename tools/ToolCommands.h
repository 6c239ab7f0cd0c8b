// The four commands. Each returns the tool's exit status: 0 success, 1 a
// markup error (or an empty file), 2 a usage, file or system failure.
#pragma once

#include "ToolContext.h"

int RunCheck(const CToolContext& context);
int RunFormat(const CToolContext& context);
int RunCompact(const CToolContext& context);
int RunTree(const CToolContext& context);
