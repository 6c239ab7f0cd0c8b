// What every command works with: the parsed options and the terminal's encoding.
#pragma once

#include "TerminalText.h"
#include "ToolOptions.h"

struct CToolContext {
    const CToolOptions& options;
    const CTerminalText& text;
};
