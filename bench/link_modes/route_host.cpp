// SPDX-License-Identifier: MIT
// A host for the link-mode check (check.sh): reads a file once into a plain
// COrvelDocument1 ("plain") or into a class that replaces only ReadFileData and
// declares the read steps its own ("counting"), as the tool does; "generate"
// writes the document read. Built PIE, without PIC and against the static
// library, the two reads must cost the same instructions.
#include <OrvelTagDocument.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class CountingDocument : public COrvelDocument1 {
public:
    CountingDocument() { KeepOwnSteps(OWN_READ_STEPS | OWN_WRITE_STEPS); }
    long long nBytes = 0;

protected:
    int ReadFileData(int nSize) override {
        const int nRead = COrvelDocument1::ReadFileData(nSize);
        nBytes += nRead > 0 ? nRead : 0;
        return nRead;
    }
};

// Records with attributes, values and a nested level, about nBytes long.
int Generate(const char* pszPath, long nBytes) {
    std::FILE* pFile = std::fopen(pszPath, "wb");
    if (pFile == nullptr) {
        return 1;
    }
    std::fputs("<records>\n", pFile);
    for (long n = 0, nWritten = 0; nWritten < nBytes; ++n) {
        char szRecord[256];
        const int nLength = std::snprintf(szRecord, sizeof szRecord,
                                          "  <record id='%ld' kind=\"k%ld\"><name>item %ld &amp; more</name>"
                                          "<value>%ld</value><empty/></record>\n",
                                          n, n % 7, n, n * 31);
        std::fwrite(szRecord, 1, static_cast<std::size_t>(nLength), pFile);
        nWritten += nLength;
    }
    std::fputs("</records>\n", pFile);
    return std::fclose(pFile) == 0 ? 0 : 1;
}

template <class Document>
int Read(const char* pszPath) {
    Document doc;
    if (!doc.Initialize(0, ORVEL_SPACEMODE_TRIM) || !doc.ReadFile(pszPath)) {
        std::fprintf(stderr, "the read failed\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "generate") == 0) {
        return Generate(argv[2], std::atol(argv[3]));
    }
    if (argc == 3 && std::strcmp(argv[1], "plain") == 0) {
        return Read<COrvelDocument1>(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "counting") == 0) {
        return Read<CountingDocument>(argv[2]);
    }
    std::fprintf(stderr, "usage: route_host generate FILE BYTES | plain FILE | counting FILE\n");
    return 2;
}
