// SPDX-License-Identifier: MIT
// Numbers to texts and back by std::to_chars and std::from_chars, which do not
// look at the locale. Where the standard library lacks them for floating
// numbers (libc++ before 20 has no floating from_chars), the C library's
// conversions run in the "C" locale on this thread alone.
#include "OrvelTextNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#if !defined(__cpp_lib_to_chars) || defined(ORVELTAG_NUMBERS_BY_C_LOCALE)
#define ORVEL_FLOATING_BY_C_LOCALE 1
#include <locale.h>

#include <clocale>
#endif

namespace {
template <class T>
int FormatWhole(T nValue, char* pText) {
    const std::to_chars_result result = std::to_chars(pText, pText + ORVEL_NUMBER_TEXT_SIZE - 1, nValue);
    *result.ptr = 0;
    return static_cast<int>(result.ptr - pText);
}

template <class T>
int ParseWhole(const char* pText, std::size_t nLength, T* pValue) {
    T nValue{};
    const std::from_chars_result result = std::from_chars(pText, pText + nLength, nValue);
    if (nLength == 0 || result.ec != std::errc() || result.ptr != pText + nLength) {
        return 0;
    }
    *pValue = nValue;
    return 1;
}

// "inf", "-inf", "nan" and "-nan", as from_chars reads them (any letter case).
bool IsNonFinite(const char* pText, std::size_t nLength, double* pValue) {
    const bool bNegative = nLength > 0 && *pText == '-';
    pText += bNegative ? 1 : 0;
    nLength -= bNegative ? 1 : 0;
    auto equals = [&](const char* pszWord) {
        const std::size_t nWord = std::strlen(pszWord);
        if (nLength != nWord) {
            return false;
        }
        for (std::size_t i = 0; i < nWord; ++i) {
            if ((pText[i] | 0x20) != pszWord[i]) {
                return false;
            }
        }
        return true;
    };
    if (equals("inf") || equals("infinity")) {
        *pValue = bNegative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (equals("nan")) {
        const double dNan = std::numeric_limits<double>::quiet_NaN();
        *pValue = bNegative ? -dNan : dNan;
        return true;
    }
    return false;
}

#ifdef ORVEL_FLOATING_BY_C_LOCALE
// The "C" locale on this thread while it lives; the thread's own after.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_previous;
};

// The text as strtod reads it, in the "C" locale: digits, ".", an exponent.
bool IsDecimalText(const char* pText, std::size_t nLength) {
    std::size_t i = pText[0] == '-' ? 1 : 0;
    bool bDigit = false;
    for (; i < nLength && pText[i] >= '0' && pText[i] <= '9'; ++i) {
        bDigit = true;
    }
    if (i < nLength && pText[i] == '.') {
        for (++i; i < nLength && pText[i] >= '0' && pText[i] <= '9'; ++i) {
            bDigit = true;
        }
    }
    if (bDigit && i < nLength && (pText[i] == 'e' || pText[i] == 'E')) {
        ++i;
        i += i < nLength && (pText[i] == '+' || pText[i] == '-') ? 1 : 0;
        bDigit = i < nLength && pText[i] >= '0' && pText[i] <= '9';
        while (i < nLength && pText[i] >= '0' && pText[i] <= '9') {
            ++i;
        }
    }
    return bDigit && i == nLength;
}
#endif
}  // namespace

int OrvelFormatInteger(long long nValue, char* pText) {
    return FormatWhole(nValue, pText);
}

int OrvelFormatUnsigned(unsigned long long nValue, char* pText) {
    return FormatWhole(nValue, pText);
}

int OrvelParseInteger(const char* pText, std::size_t nLength, long long* pValue) {
    return ParseWhole(pText, nLength, pValue);
}

int OrvelParseUnsigned(const char* pText, std::size_t nLength, unsigned long long* pValue) {
    return ParseWhole(pText, nLength, pValue);
}

int OrvelFormatDouble(double dValue, char* pText) {
#ifdef ORVEL_FLOATING_BY_C_LOCALE
    // The fewest significant digits that read back as the same double.
    const CLocaleScope c;
    int nLength = 0;
    for (int nDigits = 1; nDigits <= 17; ++nDigits) {
        nLength = std::snprintf(pText, ORVEL_NUMBER_TEXT_SIZE, "%.*g", nDigits, dValue);
        if (dValue != dValue || std::strtod(pText, nullptr) == dValue) {
            break;
        }
    }
    return nLength;
#else
    const std::to_chars_result result = std::to_chars(pText, pText + ORVEL_NUMBER_TEXT_SIZE - 1, dValue);
    *result.ptr = 0;
    return static_cast<int>(result.ptr - pText);
#endif
}

int OrvelParseDouble(const char* pText, std::size_t nLength, double* pValue) {
    if (nLength == 0) {
        return 0;
    }
    double dValue = 0;
    if (IsNonFinite(pText, nLength, &dValue)) {
        *pValue = dValue;
        return 1;
    }
#ifdef ORVEL_FLOATING_BY_C_LOCALE
    if (!IsDecimalText(pText, nLength)) {
        return 0;
    }
    const std::string strText(pText, nLength);
    const CLocaleScope c;
    dValue = std::strtod(strText.c_str(), nullptr);
    if (std::isinf(dValue)) {
        return 0;  // out of range
    }
#else
    const std::from_chars_result result = std::from_chars(pText, pText + nLength, dValue);
    // Out of range is not a number of the type, as for whole numbers.
    if (result.ec != std::errc() || result.ptr != pText + nLength) {
        return 0;
    }
#endif
    *pValue = dValue;
    return 1;
}
