// SPDX-License-Identifier: MIT
// Sets the process code page for one scope and restores the previous one.
#pragma once

#include "OrvelCodePage.h"

class CodePageScope {
public:
    explicit CodePageScope(int nCodePage) : m_nSaved(OrvelGetCodePage()) { OrvelSetCodePage(nCodePage); }
    ~CodePageScope() { OrvelSetCodePage(m_nSaved); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    int m_nSaved;
};
