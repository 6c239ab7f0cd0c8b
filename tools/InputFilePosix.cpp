#include <cstring>

#include "InputFile.h"
#include "OutputFiles.h"

CInputFile InputFile(const char* pszFile) {
    if (std::strcmp(pszFile, "-") == 0) {
        return {DescriptorPath(kStandardInput), "standard input", nullptr};
    }
    return {pszFile, pszFile, nullptr};
}
