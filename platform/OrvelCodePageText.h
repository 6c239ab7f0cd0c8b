// SPDX-License-Identifier: MIT
// Inside the library: the lead-byte table of a code page, and the conversion of
// the library's own texts (kept as UTF-8 in the source) into the message
// encoding of the current code page.
#pragma once

#include "OrvelCodePage.h"

// 256 flags of the given code page, non-zero for its lead bytes.
const unsigned char* OrvelLeadByteTable(int nCodePage);
// Converts one of the library's own UTF-8 texts into the message encoding of the
// current code page (UTF-8 under 65001, Shift_JIS under every other) into pOut,
// zero-terminated and cut to nOut - 1 bytes; returns the bytes written.
unsigned OrvelLocalizeText(const char* pszUtf8, char* pOut, unsigned nOut) noexcept;
// The same in the encoding given: UTF-8 when bUtf8, else Shift_JIS.
unsigned OrvelEncodeOwnText(const char* pszUtf8, bool bUtf8, char* pOut, unsigned nOut) noexcept;
