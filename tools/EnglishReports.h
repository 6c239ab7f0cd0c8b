// Short English texts for the library's reports, for a terminal that cannot
// show Japanese (LANG=C, the default of containers and cron): one table of
// every code of the library and of every report without a code.
#pragma once

#include <cstddef>

struct stEnglishReport {
    const char* pszCode;      // "ECT130"; null for a report without a code
    const char* pszJapanese;  // the library's own text, UTF-8
    const char* pszEnglish;
};

extern const stEnglishReport kEnglishReports[];
extern const std::size_t kEnglishReportCount;

// The label before a quoted attribute name in ECT200 and ECT220, and its English.
extern const char kJapaneseAttrLabel[];
extern const char kEnglishAttrLabel[];

// The entry of a report: by its code, or without one by its Japanese text
// (UTF-8). Null when the table has none.
const stEnglishReport* FindEnglishReport(const char* pszCode, const char* pszJapaneseUtf8);
