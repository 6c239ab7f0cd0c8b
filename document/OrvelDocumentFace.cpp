// SPDX-License-Identifier: MIT
// The C++ face's document and result members (OrvelTag.hpp): creation, loads
// that replace the tree, saves into files, strings and streams, and the
// result's report, compiled here once instead of in every file of a host.
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "OrvelReadRecord.h"
#include "OrvelTag.hpp"

namespace orvel {
namespace {

// Whether the file opens and holds no byte.
bool IsEmptyFile(const std::string& strPath) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) {
        return false;
    }
    const bool bEmpty = std::fgetc(pFile) == EOF;
    std::fclose(pFile);
    return bEmpty;
}

}  // namespace

namespace detail {

std::string SjisToUtf8(std::string_view strSjis) {
    std::string strOut(strSjis.size() * 3, '\0');
    strOut.resize(OrvelSjisToUtf8(strSjis.data(), static_cast<unsigned long>(strSjis.size()), &strOut[0]));
    return strOut;
}

// What Document's members share: the results of the library's operations.
class DocumentCalls {
public:
    static Result Failed() {
        Result result;
        result.m_bOk = false;
        return result;
    }

    // The result of one load or save: its report when it failed.
    template <class Operation>
    static Result Outcome(const Document& doc, const Operation& operation) {
        COrvelDocument1* pDocument = doc.m_pDocument;
        if (pDocument == nullptr) {
            return Failed();
        }
        if (Guarded(operation)) {
            return Result();
        }
        Result result = Failed();
        CVornErrorInfo info;
        if (pDocument->GetVornErrorInfo(info)) {
            result.m_strCode.assign(info.strCode.GetString(),
                                    static_cast<std::size_t>(info.strCode.GetLength()));
            result.m_strMessage.assign(info.strMessage.GetString(),
                                       static_cast<std::size_t>(info.strMessage.GetLength()));
            result.m_bUtf8 = OrvelGetCodePage() == ORVEL_CP_UTF8;
            if (!pDocument->GetErrorPosition(result.m_nOffset, result.m_nLine, result.m_nColumn)) {
                result.m_nOffset = -1;
                result.m_nLine = 0;
                result.m_nColumn = 0;
            }
        }
        return result;
    }

    // A load into an empty tree, which stays empty when the load fails.
    template <class Load>
    static Result Replacing(Document& doc, const Load& load) {
        doc.clear();
        Result result = load();
        if (!result) {
            doc.clear();
        }
        return result;
    }

    static Result ReadFile(const Document& doc, const std::string& strPath) {
        COrvelDocument1* pDocument = doc.m_pDocument;
        if (pDocument == nullptr) {
            return Failed();
        }
        CVornErrorInfo before;
        const int bHadReport = pDocument->GetVornErrorInfo(before);
        Result result = Outcome(doc, [&] { return pDocument->ReadFile(strPath.c_str()); });
        if (!result && bHadReport && SameReport(pDocument, before) && IsEmptyFile(strPath)) {
            return Failed();  // the report is the earlier one: an empty file is failed without one
        }
        return result;
    }

    static bool SameReport(COrvelDocument1* pDocument, const CVornErrorInfo& before) {
        CVornErrorInfo after;
        pDocument->GetVornErrorInfo(after);
        return after.nLine == before.nLine && after.strSource == before.strSource &&
               after.strCode == before.strCode && after.strMessage == before.strMessage;
    }
};

}  // namespace detail

using detail::DocumentCalls;

std::string Result::message_utf8() const {
    return m_bUtf8 ? m_strMessage : detail::SjisToUtf8(m_strMessage);
}

std::string Result::message_en() const {
    stOrvelReportWords words;
    if (m_strMessage.empty() || !OrvelFindReportWords(m_strCode.empty() ? nullptr : m_strCode.c_str(),
                                                      m_strMessage.c_str(), &words)) {
        return message_utf8();
    }
    std::string strQuoted = m_strMessage.substr(static_cast<std::size_t>(words.nQuoted));
    return std::string(words.pszEnglish) + words.pszLabelEnglish +
           (m_bUtf8 ? strQuoted : detail::SjisToUtf8(strQuoted));
}

Document::Document(NameMatch nameMatch, SpaceMode eSpaceMode)
    : m_bNoCase(nameMatch == NameMatch::no_case), m_eSpaceMode(eSpaceMode) {
    CVornBaseClass* pObject = nullptr;
    if (!detail::Guarded([&] { return OrvelCreateInstance(CID_DOCUMENT, &pObject); })) {
        throw std::bad_alloc();
    }
    m_pDocument = static_cast<COrvelDocument1*>(pObject);
    try {
        clear();
    } catch (...) {
        m_pDocument->Release();
        throw;
    }
}

Result Document::load_string(std::string_view markup) {
    return DocumentCalls::Replacing(*this, [&] { return append_string(markup); });
}

Result Document::load_string(const std::string& strMarkup) {
    return DocumentCalls::Replacing(*this, [&] { return append_string(strMarkup); });
}

Result Document::load_string(const char* pszMarkup) {
    return DocumentCalls::Replacing(*this, [&] { return append_string(pszMarkup); });
}

Result Document::load_file(const std::string& strPath) {
    return DocumentCalls::Replacing(*this, [&] { return DocumentCalls::ReadFile(*this, strPath); });
}

Result Document::LoadStream(std::istream& in) {
    std::string strMarkup;
    char aChunk[65536];
    while (in.read(aChunk, sizeof(aChunk)) || in.gcount() > 0) {
        strMarkup.append(aChunk, static_cast<std::size_t>(in.gcount()));
        if (!in) {
            break;
        }
    }
    if (in.bad()) {
        clear();
        return DocumentCalls::Failed();
    }
    return load_string(std::string_view(strMarkup));
}

Result Document::append_string(std::string_view markup) {
    return DocumentCalls::Outcome(*this,
                                  [&] { return m_pDocument->ReadBytes(markup.data(), markup.size()); });
}

Result Document::append_string(const std::string& strMarkup) {
    if (std::memchr(strMarkup.data(), 0, strMarkup.size()) != nullptr) {
        return append_string(std::string_view(strMarkup));
    }
    return DocumentCalls::Outcome(*this, [&] { return m_pDocument->ReadString(strMarkup.c_str()); });
}

Result Document::append_string(const char* pszMarkup) {
    return DocumentCalls::Outcome(*this, [&] { return m_pDocument->ReadString(pszMarkup); });
}

Result Document::save_file(const std::string& strPath, LineEnd eLineEnd) const {
    return DocumentCalls::Outcome(*this, [&] {
        return m_pDocument->WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS,
                                      static_cast<ORVEL_ENDOFLINE>(eLineEnd));
    });
}

Result Document::save_string(std::string& strOut) const {
    CString strMarkup;
    Result result = DocumentCalls::Outcome(*this, [&] { return m_pDocument->WriteString(strMarkup); });
    if (result) {
        strOut.append(strMarkup.GetString(), static_cast<std::size_t>(strMarkup.GetLength()));
    }
    return result;
}

Result Document::SaveStream(std::ostream& out) const {
    std::string strMarkup;
    Result result = save_string(strMarkup);
    if (result) {
        out.write(strMarkup.data(), static_cast<std::streamsize>(strMarkup.size()));
    }
    return result;
}

Result Document::SaveStream(std::ostream& out, LineEnd eLineEnd) const {
    auto putLine = [](void* pOut, const char* pLine, std::size_t nLength) -> int {
        std::ostream& stream = *static_cast<std::ostream*>(pOut);
        stream.write(pLine, static_cast<std::streamsize>(nLength));
        return stream.good() ? 1 : 0;
    };
    return DocumentCalls::Outcome(*this, [&] {
        return m_pDocument->WriteLines(static_cast<ORVEL_ENDOFLINE>(eLineEnd), putLine, &out);
    });
}

std::string Document::to_string() const {
    std::string strOut;
    save_string(strOut);
    return strOut;
}

Tag Document::root() const {
    COrvelTag1* pRoot = nullptr;
    if (m_pDocument == nullptr || !detail::Guarded([&] { return m_pDocument->GetRootTag(&pRoot); })) {
        return Tag();
    }
    return Tag(pRoot, name_match());
}

void Document::clear() {
    if (m_pDocument != nullptr && !detail::Guarded([&] {
            return m_pDocument->Initialize(m_bNoCase, static_cast<ORVEL_SPACEMODE>(m_eSpaceMode));
        })) {
        throw std::bad_alloc();
    }
}

void Document::set_read_threads(int nThreads) {
    if (m_pDocument != nullptr && !detail::Guarded([&] {
            m_pDocument->SetReadThreads(nThreads);
            return 1;
        })) {
        throw std::bad_alloc();
    }
}

Result check_file(const std::string& strPath) {
    Document doc;
    OrvelReadWithoutTree(doc.handle(), 1);
    return doc.load_file(strPath);
}

Result check_string(std::string_view markup) {
    Document doc;
    OrvelReadWithoutTree(doc.handle(), 1);
    return doc.load_string(markup);
}

}  // namespace orvel
