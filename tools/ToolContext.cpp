#include "ToolContext.h"

#include <OrvelTagDocument.h>

#include <cstdio>
#include <string>

#include "CodePages.h"
#include "DeclaredEncoding.h"

namespace {
const int kDefaultCodePage = 932;

// --code-page, else the declared encoding where the tool knows it, else 932.
int ChooseCodePage(const CToolContext& context, const CInputFile& file) {
    if (context.options.bHasCodePage) {
        return context.options.nCodePage;
    }
    std::string strName;
    if (!FindDeclaredEncodingOfFile(file.strPath.c_str(), strName)) {
        return kDefaultCodePage;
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

CFileScope::CFileScope(const CToolContext& context, const CInputFile& file)
    : m_nCodePage(ChooseCodePage(context, file)),
      m_text(m_nCodePage),
      m_context{context.options, m_text, m_nCodePage} {
    OrvelSetCodePage(m_nCodePage);
}
