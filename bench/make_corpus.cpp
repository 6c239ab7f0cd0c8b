// SPDX-License-Identifier: MIT
// make_corpus KIND SIZE FILE: writes the benchmark corpus KIND of about SIZE
// bytes (suffix K or M for 10^3 or 10^6) to FILE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "corpus.h"

namespace {
// Checks the arguments, builds the whole corpus in memory and then writes it to the file in a
// single call. ParseSize turns the size argument into bytes and sets its output only on success.
// The exit code is 2 for wrong arguments, 1 when the file cannot be opened or written, and 0
// otherwise.
bool ParseSize(const char* pszText, std::size_t& nBytes) {
    char* pEnd = nullptr;
    double dValue = std::strtod(pszText, &pEnd);
    if (pEnd == pszText || dValue <= 0) {
        return false;
    }
    std::string strSuffix(pEnd);
    // The whole rest of the text must be the suffix: "1.5M" gives 1500000, while "10KB" is
    // refused.
    if (strSuffix == "M") {
        dValue *= 1e6;
    } else if (strSuffix == "K") {
        dValue *= 1e3;
    } else if (!strSuffix.empty()) {
        return false;
    }
    nBytes = static_cast<std::size_t>(dValue);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    CorpusKind eKind;
    std::size_t nBytes = 0;
    if (argc != 4 || !ParseCorpusKind(argv[1], eKind) || !ParseSize(argv[2], nBytes)) {
        std::fprintf(stderr,
                     "usage: make_corpus records|records-sjis|longtext|manyattr|deep SIZE[K|M] FILE\n");
        return 2;
    }
    const std::string strCorpus = MakeCorpus(eKind, nBytes);
    std::FILE* pFile = std::fopen(argv[3], "wb");
    if (pFile == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    const bool bWritten = std::fwrite(strCorpus.data(), 1, strCorpus.size(), pFile) == strCorpus.size();
    // fclose comes first in the condition, so the file is closed even after a short write, and an
    // error in flushing the last bytes is caught too.
    if (std::fclose(pFile) != 0 || !bWritten) {
        std::perror(argv[3]);
        return 1;
    }
    std::printf("%s: %s, %zu bytes\n", argv[3], CorpusKindName(eKind), strCorpus.size());
    return 0;
}
