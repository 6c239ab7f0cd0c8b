// SPDX-License-Identifier: MIT
// orveltag_manual_page VERSION OUT: writes the manual page orveltag(1) to OUT,
// made from the text of orveltag --help, so that the two never differ.
//
// The text's layout gives the page's parts: its first lines are the synopsis
// and its first paragraph the name line; a line "Title:" at the margin that
// begins a paragraph starts a section; in a section, a line indented by two or four spaces starts an
// entry (its term, then after a gap its description), and a line indented
// further continues it; the examples are kept line by line. A paragraph at
// the margin after a section's entries is prose, under NOTES.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ToolManual.h"

namespace {
std::vector<std::string> Lines(const char* pszText) {
    std::vector<std::string> arrLines;
    std::istringstream in(pszText);
    std::string strLine;
    while (std::getline(in, strLine)) {
        arrLines.push_back(strLine);
    }
    return arrLines;
}

std::size_t Indentation(const std::string& strLine) {
    const std::size_t n = strLine.find_first_not_of(' ');
    return n == std::string::npos ? strLine.size() : n;
}

// Text for roff: backslashes and minus signs escaped, no control word at the start.
std::string Escaped(const std::string& strText) {
    std::string strOut;
    for (char c : strText) {
        if (c == '\\') {
            strOut += "\\e";
        } else if (c == '-') {
            strOut += "\\-";
        } else {
            strOut += c;
        }
    }
    if (!strOut.empty() && (strOut[0] == '.' || strOut[0] == '\'')) {
        strOut.insert(0, "\\&");
    }
    return strOut;
}

bool IsSectionTitle(const std::string& strLine) {
    return !strLine.empty() && strLine[0] != ' ' && strLine.back() == ':' &&
           strLine.find(": ") == std::string::npos;
}

std::string SectionName(const std::string& strTitle) {
    std::string strName = strTitle.substr(0, strTitle.size() - 1);
    for (char& c : strName) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return strName;
}

class CPageWriter {
public:
    explicit CPageWriter(std::ostream& out) : m_out(out) {}

    void Write(const std::vector<std::string>& arrLines, const char* pszVersion) {
        std::size_t i = 0;
        m_out << ".TH ORVELTAG 1 \"\" \"orveltag " << pszVersion << "\" \"User Commands\"\n";
        // The synopsis: the usage line and the lines that continue it ("       orveltag ...").
        std::vector<std::string> arrUsage{arrLines[i++]};
        while (i < arrLines.size() && arrLines[i].find_first_not_of(' ') == 7) {
            arrUsage.push_back(arrLines[i++].substr(7));
        }
        std::string strName;
        while (i < arrLines.size() && arrLines[i].empty()) {
            ++i;
        }
        while (i < arrLines.size() && !arrLines[i].empty()) {
            strName += (strName.empty() ? "" : " ") + arrLines[i++];
        }
        if (!strName.empty()) {
            strName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(strName[0])));
            if (strName.back() == '.') {
                strName.pop_back();
            }
        }
        m_out << ".SH NAME\norveltag \\- " << Escaped(strName) << "\n";
        const std::string strPrefix = "Usage: orveltag ";
        m_out << ".SH SYNOPSIS\n";
        for (std::string strUsage : arrUsage) {
            for (const std::string& strStart : {strPrefix, std::string("orveltag ")}) {
                if (strUsage.compare(0, strStart.size(), strStart) == 0) {
                    strUsage = strUsage.substr(strStart.size());
                }
            }
            m_out << ".B orveltag\n" << Escaped(strUsage) << "\n.br\n";
        }
        for (; i < arrLines.size(); ++i) {
            Line(arrLines[i]);
        }
        EndEntries();
        EndVerbatim();
    }

private:
    enum class EMode { Start, Entries, Examples, Prose };

    void Line(const std::string& strLine) {
        if (strLine.empty()) {
            EndVerbatim();
            m_bParagraphEnded = true;
            return;
        }
        if (m_bParagraphEnded && IsSectionTitle(strLine)) {
            EndEntries();
            const std::string strName = SectionName(strLine);
            m_out << ".SH " << strName << "\n";
            m_eMode = strName == "EXAMPLES" ? EMode::Examples : EMode::Entries;
            m_bParagraphEnded = false;
            return;
        }
        const std::size_t nIndent = Indentation(strLine);
        if (m_eMode == EMode::Examples || (m_eMode != EMode::Entries && nIndent > 0)) {
            Verbatim(strLine.substr(nIndent < 2 ? nIndent : 2));
        } else if (nIndent == 0) {
            Prose(strLine);
        } else if (nIndent <= 4) {
            Entry(strLine, nIndent);
        } else {
            m_out << Escaped(strLine.substr(nIndent)) << "\n";  // an entry's description goes on
        }
        m_bParagraphEnded = false;
    }

    void Prose(const std::string& strLine) {
        if (m_eMode == EMode::Start) {
            m_out << ".SH DESCRIPTION\n";
            m_eMode = EMode::Prose;
        } else if (m_eMode == EMode::Entries) {
            EndEntries();
            m_out << ".SH NOTES\n";
            m_eMode = EMode::Prose;
            m_bParagraphEnded = true;
        }
        const bool bAfterVerbatim = m_bVerbatim;
        EndVerbatim();
        if (m_bParagraphEnded || bAfterVerbatim) {
            m_out << ".PP\n";
        }
        m_out << Escaped(strLine) << "\n";
    }

    // "  term   description" or "  term" alone; four spaces: an option of the command above.
    void Entry(const std::string& strLine, std::size_t nIndent) {
        if (nIndent == 4 && !m_bNested) {
            m_out << ".RS\n";
            m_bNested = true;
        } else if (nIndent == 2 && m_bNested) {
            m_out << ".RE\n";
            m_bNested = false;
        }
        const std::size_t nGap = strLine.find("  ", nIndent);
        const std::string strTerm =
            strLine.substr(nIndent, nGap == std::string::npos ? nGap : nGap - nIndent);
        m_out << ".TP\n\\fB" << Escaped(strTerm) << "\\fR\n";
        if (nGap != std::string::npos) {
            m_out << Escaped(strLine.substr(Indentation(strLine.substr(nGap)) + nGap)) << "\n";
        }
    }

    void Verbatim(const std::string& strText) {
        if (!m_bVerbatim) {
            m_out << (m_eMode == EMode::Prose ? ".PP\n.RS\n.nf\n" : ".nf\n");
            m_bVerbatim = true;
        }
        m_out << Escaped(strText) << "\n";
    }

    void EndVerbatim() {
        if (m_bVerbatim) {
            m_out << (m_eMode == EMode::Prose ? ".fi\n.RE\n" : ".fi\n");
            m_bVerbatim = false;
        }
    }

    void EndEntries() {
        EndVerbatim();
        if (m_bNested) {
            m_out << ".RE\n";
            m_bNested = false;
        }
    }

    std::ostream& m_out;
    EMode m_eMode = EMode::Start;
    bool m_bNested = false;
    bool m_bVerbatim = false;
    bool m_bParagraphEnded = true;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: orveltag_manual_page VERSION OUT\n", stderr);
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    CPageWriter(out).Write(Lines(kToolManual), argv[1]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "orveltag_manual_page: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
