// SPDX-License-Identifier: MIT
// A Markdown table printed with aligned columns, and the number formats of the report.
#pragma once

#include <string>
#include <vector>

class Table {
public:
    // A column whose name starts with '>' is right-aligned (the '>' is not printed).
    explicit Table(std::vector<std::string> columns);
    void AddRow(std::vector<std::string> cells);
    void Print() const;

private:
    std::vector<std::string> m_columns;
    std::vector<bool> m_rightAligned;
    std::vector<std::vector<std::string>> m_rows;
};

// "1234", "56.7", "0.89": three significant digits at least, no exponent.
std::string FormatNumber(double dValue);
// Bytes in MB (10^6), "-" for a negative count (not measured).
std::string FormatMegabytes(long long nBytes);
// "0.42x"
std::string FormatRatio(double dRatio);
