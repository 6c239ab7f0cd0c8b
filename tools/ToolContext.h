// SPDX-License-Identifier: MIT
// What every command works with: the parsed options, the code page of the
// document at hand and the terminal's encoding for it.
#pragma once

#include "InputFile.h"
#include "TerminalText.h"
#include "ToolOptions.h"

struct CToolContext {
    const CToolOptions& options;
    const CTerminalText& text;
    int nCodePage;  // the document's code page, set for the process
};

// The context for one input file: its code page (--code-page when given, else
// the one its XML declaration names, else 932) set for the process while the
// scope lasts, with the terminal text for it. An encoding the tool does not
// know gets a warning.
class CFileScope {
public:
    CFileScope(const CToolContext& context, const CInputFile& file);
    CFileScope(const CFileScope&) = delete;
    CFileScope& operator=(const CFileScope&) = delete;
    const CToolContext& Context() const { return m_context; }

private:
    int m_nCodePage;
    CTerminalText m_text;
    CToolContext m_context;
};
