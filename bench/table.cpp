// SPDX-License-Identifier: MIT
#include "table.h"

#include <algorithm>
#include <cstdio>

Table::Table(std::vector<std::string> columns) {
    for (std::string& column : columns) {
        const bool bRight = !column.empty() && column[0] == '>';
        m_rightAligned.push_back(bRight);
        m_columns.push_back(bRight ? column.substr(1) : column);
    }
}

void Table::AddRow(std::vector<std::string> cells) {
    // Short rows are filled with empty cells and surplus cells are dropped, so Print can use a
    // cell's index for widths and m_rightAligned.
    cells.resize(m_columns.size());
    m_rows.push_back(std::move(cells));
}

void Table::Print() const {
    std::vector<std::size_t> widths;
    for (const std::string& column : m_columns) {
        widths.push_back(std::max<std::size_t>(column.size(), 3));
    }
    for (const auto& row : m_rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    auto printRow = [&](const std::vector<std::string>& cells) {
        std::string strLine = "|";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string strPad(widths[i] - cells[i].size(), ' ');
            strLine += ' ';
            strLine += m_rightAligned[i] ? strPad + cells[i] : cells[i] + strPad;
            strLine += " |";
        }
        std::printf("%s\n", strLine.c_str());
    };
    printRow(m_columns);
    std::string strRule = "|";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Both forms are as wide as a cell with its two spaces: width 3 gives "----:" or "-----".
        strRule += m_rightAligned[i] ? std::string(widths[i] + 1, '-') + ":|"
                                     : std::string(widths[i] + 2, '-') + "|";
    }
    std::printf("%s\n", strRule.c_str());
    for (const auto& row : m_rows) {
        printRow(row);
    }
    std::printf("\n");
}

std::string FormatNumber(double dValue) {
    char szText[64];
    // The branch is chosen before rounding, so 9.999 is printed as "10.00", not "10.0".
    if (dValue >= 100 || dValue <= -100) {
        std::snprintf(szText, sizeof(szText), "%.0f", dValue);
    } else if (dValue >= 10 || dValue <= -10) {
        std::snprintf(szText, sizeof(szText), "%.1f", dValue);
    } else {
        std::snprintf(szText, sizeof(szText), "%.2f", dValue);
    }
    return szText;
}

std::string FormatMegabytes(long long nBytes) {
    return nBytes < 0 ? "-" : FormatNumber(static_cast<double>(nBytes) / 1e6);
}

std::string FormatRatio(double dRatio) {
    return FormatNumber(dRatio) + "x";
}
