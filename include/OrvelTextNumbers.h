// SPDX-License-Identifier: MIT
// Numbers as the texts of a tree hold them, the same in every locale: whole
// numbers in decimal, an optional "-" first; floating numbers as the shortest
// text that reads back as the same double ("1.5", "1e+100", "-0", "inf",
// "nan"). A text is a number only when it is one whole, with nothing before
// or after it (no white space, no "+").
#pragma once

#include <cstddef>

#include "OrvelApi.h"

// Room that every text written below fits in, with its zero byte.
enum { ORVEL_NUMBER_TEXT_SIZE = 32 };

// Write the value's text into pText (ORVEL_NUMBER_TEXT_SIZE bytes), zero-terminated; return its length.
ORVEL_API int OrvelFormatInteger(long long nValue, char* pText);
ORVEL_API int OrvelFormatUnsigned(unsigned long long nValue, char* pText);
ORVEL_API int OrvelFormatDouble(double dValue, char* pText);

// Read the nLength bytes at pText as a number: 1 with *pValue set; 0 with it
// untouched when they are not one whole number in the type's range.
ORVEL_API int OrvelParseInteger(const char* pText, std::size_t nLength, long long* pValue);
ORVEL_API int OrvelParseUnsigned(const char* pText, std::size_t nLength, unsigned long long* pValue);
ORVEL_API int OrvelParseDouble(const char* pText, std::size_t nLength, double* pValue);
