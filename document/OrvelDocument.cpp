// SPDX-License-Identifier: MIT
// The document object: its life, Initialize, GetRootTag, DataParseTerm and its reports.
#include <string>
#include <typeinfo>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelFactory.h"
#include "OrvelMessages.h"
#include "OrvelOperation.h"
#include "OrvelParserCalls.h"
#include "OrvelReportText.h"
#include "OrvelTagData1.h"

COrvelDocument1::COrvelDocument1()
    : m_pTagData(nullptr),
      m_pFile(nullptr),
      m_nIndent(0),
      m_eCharCode(ORVEL_CHARCODE_SJIS),
      m_eEndOfLine(ORVEL_ENDOFLINE_CRLF),
      m_pCur(nullptr),
      m_nBufIndex(0),
      m_nBufPos(0),
      m_pState(nullptr) {}

void COrvelDocument1::KeepOwnSteps(int nSteps) {
    // Called from a constructor, typeid gives the class whose constructor runs,
    // not the class of the whole object: a class derived from the declaring one
    // is not covered.
    const std::type_info& type = typeid(*this);
    COrvelDocumentState& state = COrvelDocumentState::Of(*this);
    if (nSteps & OWN_READ_STEPS) {
        state.m_pOwnReadSteps = &type;
    }
    if (nSteps & OWN_WRITE_STEPS) {
        state.m_pOwnWriteSteps = &type;
    }
}

bool COrvelDocumentState::KeepsOwnSteps(const COrvelDocument1& doc, int nSteps) {
    const std::type_info& type = typeid(doc);
    if (type == typeid(COrvelDocument1)) {
        return true;
    }
    const COrvelDocumentState* pState = doc.m_pState;
    if (pState == nullptr) {
        return false;
    }
    const std::type_info* pDeclared =
        nSteps == COrvelDocument1::OWN_READ_STEPS ? pState->m_pOwnReadSteps : pState->m_pOwnWriteSteps;
    return pDeclared != nullptr && *pDeclared == type;
}

COrvelDocumentState::~COrvelDocumentState() {
    OrvelDeleteReader(m_pReader);
}

COrvelDocument1::~COrvelDocument1() {
    COrvelDocumentState::ReleaseInput(*this);
    delete m_pState;
    if (m_pTagData != nullptr) {
        m_pTagData->Release();
        m_pTagData = nullptr;
    }
}

int COrvelDocument1::Initialize(int bNoCase, ORVEL_SPACEMODE eSpaceMode) {
    const COrvelOperation operation(m_pState, COrvelOperation::INITIALIZE);
    if (operation.Refused()) {
        // A step's call: the tree and the input stay.
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);
        return 0;
    }
    // The state is made with the first tree rather than by the first write, so
    // that a write keeps no storage of its own.
    COrvelDocumentState::Of(*this);
    if (m_pTagData != nullptr) {
        m_pTagData->Release();
        m_pTagData = nullptr;
    }
    CVornBaseClass* pObject = nullptr;
    if (!OrvelCreateInstance(CID_TAGDATA, &pObject)) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_INIT_FAILED);
        return 0;
    }
    COrvelTagData1* pTagData = static_cast<COrvelTagData1*>(pObject);
    int bStoreReady;
    try {
        bStoreReady = pTagData->Initialize(bNoCase, eSpaceMode);
    } catch (...) {
        // A store without its root tag would take reads and drop every tag:
        // the document stays uninitialized while the exception goes on.
        pTagData->Release();
        throw;
    }
    m_pTagData = pTagData;
    if (!bStoreReady) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_INIT_FAILED);
        return 0;
    }
    DataParseTerm();
    return 1;
}

int COrvelDocument1::GetRootTag(COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_NOT_INITIALIZED);
        return 0;
    }
    COrvelTagPosition posRoot = m_pTagData->GetRootPosition();
    CVornBaseClass* pObject = nullptr;
    if (!OrvelCreateInstance(CID_TAG, &pObject)) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_CREATE_FAILED);
        return 0;
    }
    COrvelTag1* pTag = static_cast<COrvelTag1*>(pObject);
    *ppTag = pTag;
    if (!pTag->Initialize(m_pTagData, posRoot)) {
        pTag->Release();
        *ppTag = nullptr;
        return 0;
    }
    return 1;
}

void COrvelDocument1::DataParseTerm() {
    if (m_pState != nullptr && m_pState->m_eOperation == COrvelDocumentState::READING) {
        COrvelDocumentState::Report(*this, __LINE__, ORVEL_MSG_ECT270);  // a step's call: the read goes on
        return;
    }
    COrvelDocumentState::ReleaseInput(*this);
}

void COrvelDocumentState::ReleaseInput(COrvelDocument1& doc) {
    if (doc.m_pFile != nullptr) {
        doc.m_pFile->Abort();
        delete doc.m_pFile;
        doc.m_pFile = nullptr;
    }
    if (doc.m_pState == nullptr) {
        return;  // nothing read yet: no input held
    }
    COrvelDocumentState& state = *doc.m_pState;
    if (state.m_pReader != nullptr) {
        OrvelEndRead(*state.m_pReader);
    }
    state.m_arrTrace.SetSize(0);  // the read is over: no error position needs the line feeds now
    for (int i = 0; i < doc.m_arrBuf.GetSize(); ++i) {
        doc.DeleteData(i);
    }
    doc.m_arrBuf.SetSize(0);
    state.FreeSpareChunk();
    state.m_nInputSize = 0;
    state.m_nZeroOffset = -1;
    state.m_bZeroReached = false;
}

int COrvelDocumentState::CheckReady(COrvelDocument1& doc) {
    if (doc.m_pTagData == nullptr) {
        Report(doc, __LINE__, ORVEL_MSG_NOT_INITIALIZED);
        return 0;
    }
    return 1;
}

void COrvelDocumentState::Report(COrvelDocument1& doc, long nLine, int nMessage, const char* pszSuffix) {
    OrvelReportText text(static_cast<OrvelMessageId>(nMessage));
    if (pszSuffix != nullptr) {
        text.AppendRaw(pszSuffix, static_cast<int>(std::char_traits<char>::length(pszSuffix)));
    }
    doc.SetVornErrorInfo(kOrvelComponent, kOrvelSourceDocument, nLine, text, text.Code());
}

void COrvelDocumentState::ReportException(COrvelDocument1& doc, long nLine, CException* e) {
    char szMessage[1024];
    if (!e->GetErrorMessage(szMessage, sizeof(szMessage))) {
        szMessage[0] = 0;
    }
    e->Delete();
    doc.SetVornErrorInfo(kOrvelComponent, kOrvelSourceDocument, nLine, szMessage, nullptr);
}
