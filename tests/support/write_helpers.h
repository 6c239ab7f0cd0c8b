// SPDX-License-Identifier: MIT
// Helpers of the writer's tests: documents and handles owned by smart
// pointers, the code page of one test, a temporary folder, file bytes and
// report checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "CheckedWrite.h"
#include "OrvelCodePage.h"
#include "OrvelExceptions.h"
#include "OrvelTagDocument.h"
#include "UniqueDir.h"

namespace write_test {

struct ReleaseObject {
    void operator()(CVornBaseClass* p) const {
        if (p != nullptr) {
            p->Release();
        }
    }
};
using DocumentPtr = std::unique_ptr<COrvelDocument1, ReleaseObject>;
using TagPtr = std::unique_ptr<COrvelTag1, ReleaseObject>;

// A new, initialized document from the factory.
inline DocumentPtr NewDocument() {
    CVornBaseClass* pObject = nullptr;
    EXPECT_EQ(1, OrvelCreateInstance(CID_DOCUMENT, &pObject));
    DocumentPtr doc(static_cast<COrvelDocument1*>(pObject));
    EXPECT_EQ(1, doc->Initialize(0, ORVEL_SPACEMODE_TRIM));
    return doc;
}

inline TagPtr RootOf(COrvelDocument1& doc) {
    COrvelTag1* pTag = nullptr;
    EXPECT_EQ(1, doc.GetRootTag(&pTag));
    return TagPtr(pTag);
}

inline TagPtr ChildOf(COrvelTag1& tag, int nIndex) {
    COrvelTag1* pTag = nullptr;
    EXPECT_EQ(1, tag.GetTag(nIndex, &pTag));
    return TagPtr(pTag);
}

// Adds a last child of any kind and hands out a handle on it.
inline TagPtr AddChild(COrvelTag1& parent, const char* pszName, const char* pszValue,
                       ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NORMAL) {
    EXPECT_EQ(1, parent.AddTag(pszName, pszValue, eMode));
    return ChildOf(parent, parent.GetTagCount(nullptr) - 1);
}

inline std::string ToStd(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

// Sets the process's code page for one test and restores it afterwards.
class CodePageScope {
public:
    explicit CodePageScope(int nCodePage) : m_nSaved(OrvelGetCodePage()) {
        EXPECT_EQ(1, OrvelSetCodePage(nCodePage));
    }
    ~CodePageScope() { OrvelSetCodePage(m_nSaved); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    int m_nSaved;
};

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() : m_path(MakeUniqueDir("orvel-write-")) {}
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Folder() const { return m_path; }
    std::string Path(const char* pszName) const { return (m_path / pszName).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& strPath, const std::string& strBytes) {
    WriteCheckedFile(strPath, strBytes);
}

// The text that the file layer gives an exception of that cause, in the current code page.
inline std::string FileExceptionText(CFileException::Cause eCause, int nOsError) {
    CFileException e(eCause, nOsError);
    char szText[1024];
    EXPECT_EQ(1, e.GetErrorMessage(szText, sizeof(szText)));
    return szText;
}

// Checks that the object's last report is the document's, with that message
// (exact bytes) and that code (empty: none).
inline ::testing::AssertionResult LastReportIs(const CVornBaseClass& object, const std::string& strMessage,
                                               const std::string& strCode) {
    CVornErrorInfo info;
    if (!object.GetVornErrorInfo(info)) {
        return ::testing::AssertionFailure() << "no report was made";
    }
    if (ToStd(info.strComponent) != "VornTagDocument" || ToStd(info.strSource) != "OrvelDocument" ||
        ToStd(info.strMessage) != strMessage || ToStd(info.strCode) != strCode) {
        return ::testing::AssertionFailure()
               << "report is [" << ToStd(info.strComponent) << "][" << ToStd(info.strSource) << "]["
               << ToStd(info.strMessage) << "][" << ToStd(info.strCode) << "], expected [" << strMessage
               << "][" << strCode << "]";
    }
    return ::testing::AssertionSuccess();
}

inline bool HasReport(const CVornBaseClass& object) {
    CVornErrorInfo info;
    return object.GetVornErrorInfo(info) != 0;
}

inline const char* const kBadTagModeText = "異常なタグモード取得されました。";

}  // namespace write_test
