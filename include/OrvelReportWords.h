// SPDX-License-Identifier: MIT
// The words of the library's reports in Japanese and in English, for a host
// that shows a report in its user's language. One table holds both.
#pragma once

#include "OrvelApi.h"

enum ORVEL_LANGUAGE { ORVEL_LANGUAGE_JAPANESE = 1, ORVEL_LANGUAGE_ENGLISH = 2 };

// A report's message as the library made it: its own words, then what they
// quote of the document (an end tag's "<name>", an attribute's "\"name\"").
struct stOrvelReportWords {
    const char* pszJapanese;       // the library's own words, UTF-8
    const char* pszEnglish;        // the same in English
    int nOwn;                      // the message's bytes that are the library's own words
    int nQuoted;                   // where the quoted part begins: nOwn, or after the attribute label
    const char* pszLabelJapanese;  // before an attribute's name "属性=", UTF-8; else ""
    const char* pszLabelEnglish;   // the same in English: "attribute ", or ""
};

// The words of the report (pszCode, pszMessage), as a CVornErrorInfo holds
// them: found by the code, or for a report without one by its message, in
// the message encoding of either kind of code page (UTF-8 under 65001,
// Shift_JIS under every other). 1 with *pWords filled; 0 when the message is
// not one of the library's own.
ORVEL_API int OrvelFindReportWords(const char* pszCode, const char* pszMessage, stOrvelReportWords* pWords);

// The words, or the label, of the language given.
inline const char* OrvelReportWordsIn(const stOrvelReportWords& words, ORVEL_LANGUAGE eLanguage) {
    return eLanguage == ORVEL_LANGUAGE_ENGLISH ? words.pszEnglish : words.pszJapanese;
}
inline const char* OrvelReportLabelIn(const stOrvelReportWords& words, ORVEL_LANGUAGE eLanguage) {
    return eLanguage == ORVEL_LANGUAGE_ENGLISH ? words.pszLabelEnglish : words.pszLabelJapanese;
}
