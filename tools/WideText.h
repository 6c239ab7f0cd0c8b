// SPDX-License-Identifier: MIT
// Windows only: text between a code page and UTF-16 through the system's
// functions, refusing what does not convert: an invalid byte, or a character
// without a form in the code page (never a "?" or a look-alike in its place).
#pragma once

#include <cstddef>
#include <string>

// The n bytes at p, text of the code page, in UTF-16: true; false when a
// character is invalid there (strWide then undefined).
bool ToWide(unsigned nCodePage, const char* p, std::size_t n, std::wstring& strWide);
// Appends the n UTF-16 units at p as text of the code page: true; false, with
// nothing appended, when a character has no form there.
bool AppendFromWide(unsigned nCodePage, const wchar_t* p, std::size_t n, std::string& strOut);
