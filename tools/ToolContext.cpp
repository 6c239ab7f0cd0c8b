// SPDX-License-Identifier: MIT
#include "ToolContext.h"

#include <OrvelTagDocument.h>

#include <cstdio>
#include <string>

#include "CodePages.h"
#include "DeclaredEncoding.h"
#include "FileBytes.h"
#include "Utf8Check.h"

namespace {
const int kDefaultCodePage = 932;

const int kUtf8CodePage = 65001;

// Whether the input, which declares no encoding, is valid UTF-8 with bytes of
// 0x80 or more (ASCII reads alike in every code page). A file is looked at
// again up to its first byte that UTF-8 does not allow; a pipe by the bytes
// the tool holds of it.
bool IsUndeclaredUtf8(const CInputFile& file) {
    CUtf8Check check;
    if (file.pHeld != nullptr) {
        const std::string& strHead = file.pHeld->strHead;
        check.Add(strHead.data(), strHead.size());
        return check.HasHighBytes() && check.Valid(!file.pHeld->bWhole);
    }
    return ScanFileBlocks(file.strPath.c_str(),
                          [&check](const char* p, std::size_t n) { return check.Add(p, n); }) &&
           check.HasHighBytes() && check.Valid(false);
}

// --code-page, else the declared encoding where the tool knows it, else
// UTF-8 for undeclared UTF-8 text (with a note), else 932.
int ChooseCodePage(const CToolContext& context, const CInputFile& file) {
    if (context.options.bHasCodePage) {
        return context.options.nCodePage;
    }
    std::string strName;
    if (!FindDeclaredEncodingOfInput(file, strName)) {
        if (!IsUndeclaredUtf8(file)) {
            return kDefaultCodePage;
        }
        if (!context.options.bQuiet) {
            std::fflush(stdout);
            std::fprintf(stderr,
                         "%s: note: no encoding is declared and the text is UTF-8: read as UTF-8 (code page "
                         "65001; --code-page 932 reads it as Shift_JIS)\n",
                         ShownFileName(file.strLabel).c_str());
        }
        return kUtf8CodePage;
    }
    const stCodePage* pCodePage = FindCodePage(strName.data(), strName.size());
    if (pCodePage != nullptr) {
        return pCodePage->nNumber;
    }
    if (!context.options.bQuiet) {
        std::fflush(stdout);
        std::fprintf(
            stderr,
            "%s: warning: the declared encoding \"%s\" is not one orveltag reads; read as code page %d\n",
            ShownFileName(file.strLabel).c_str(), context.text.Document(strName).c_str(), kDefaultCodePage);
    }
    return kDefaultCodePage;
}
}  // namespace

// The initializers run in the order the header declares the members: m_text needs m_nCodePage, and
// m_context takes a reference to m_text. Reordering the members would read them before they are
// set.
CFileScope::CFileScope(const CToolContext& context, const CInputFile& file)
    : m_nCodePage(ChooseCodePage(context, file)),
      m_text(m_nCodePage),
      m_context{context.options, m_text, m_nCodePage} {
    OrvelSetCodePage(m_nCodePage);
}
