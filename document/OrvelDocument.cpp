// The document object: its life, Initialize, GetRootTag, DataParseTerm and its reports.
#include <string>
#include <typeinfo>

#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelFactory.h"
#include "OrvelMessages.h"
#include "OrvelOperation.h"
#include "OrvelReader.h"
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
    COrvelDocumentState& state = State();
    if (nSteps & OWN_READ_STEPS) {
        state.m_pOwnReadSteps = &type;
    }
    if (nSteps & OWN_WRITE_STEPS) {
        state.m_pOwnWriteSteps = &type;
    }
}

bool COrvelDocument1::KeepsOwnSteps(int nSteps) const {
    const std::type_info& type = typeid(*this);
    if (type == typeid(COrvelDocument1)) {
        return true;
    }
    if (m_pState == nullptr) {
        return false;
    }
    const std::type_info* pDeclared =
        nSteps == OWN_READ_STEPS ? m_pState->m_pOwnReadSteps : m_pState->m_pOwnWriteSteps;
    return pDeclared != nullptr && *pDeclared == type;
}

COrvelDocumentState& COrvelDocument1::State() {
    if (m_pState == nullptr) {
        m_pState = new COrvelDocumentState;
    }
    return *m_pState;
}

COrvelReader& COrvelDocument1::Reader() {
    COrvelReader*& pReader = State().m_pReader;
    if (pReader == nullptr) {
        pReader = new COrvelReader(*this);  // with the first read or parse step
    }
    return *pReader;
}

COrvelDocument1::~COrvelDocument1() {
    ReleaseInput();
    if (m_pState != nullptr) {
        delete m_pState->m_pReader;
        delete m_pState;
    }
    if (m_pTagData != nullptr) {
        m_pTagData->Release();
        m_pTagData = nullptr;
    }
}

int COrvelDocument1::Initialize(int bNoCase, ORVEL_SPACEMODE eSpaceMode) {
    const COrvelOperation operation(m_pState, COrvelOperation::INITIALIZE);
    if (operation.Refused()) {
        Report(__LINE__, ORVEL_MSG_ECT270);  // a step's call: the tree and the input stay
        return 0;
    }
    // The state is made with the first tree rather than by the first write, so
    // that a write keeps no storage of its own.
    State();
    if (m_pTagData != nullptr) {
        m_pTagData->Release();
        m_pTagData = nullptr;
    }
    CVornBaseClass* pObject = nullptr;
    if (!OrvelCreateInstance(CID_TAGDATA, &pObject)) {
        Report(__LINE__, ORVEL_MSG_INIT_FAILED);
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
        Report(__LINE__, ORVEL_MSG_INIT_FAILED);
        return 0;
    }
    DataParseTerm();
    return 1;
}

int COrvelDocument1::GetRootTag(COrvelTag1** ppTag) {
    if (m_pTagData == nullptr) {
        Report(__LINE__, ORVEL_MSG_NOT_INITIALIZED);
        return 0;
    }
    COrvelTagPosition posRoot = m_pTagData->GetRootPosition();
    CVornBaseClass* pObject = nullptr;
    if (!OrvelCreateInstance(CID_TAG, &pObject)) {
        Report(__LINE__, ORVEL_MSG_CREATE_FAILED);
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
        Report(__LINE__, ORVEL_MSG_ECT270);  // a step's call: the read goes on with its input
        return;
    }
    ReleaseInput();
}

void COrvelDocument1::ReleaseInput() {
    if (m_pFile != nullptr) {
        m_pFile->Abort();
        delete m_pFile;
        m_pFile = nullptr;
    }
    if (m_pState == nullptr) {
        return;  // nothing read yet: no input held
    }
    COrvelDocumentState& state = *m_pState;
    if (state.m_pReader != nullptr) {
        state.m_pReader->EndRead();
    }
    state.m_arrTrace.SetSize(0);  // the read is over: no error position needs the line feeds now
    for (int i = 0; i < m_arrBuf.GetSize(); ++i) {
        DeleteData(i);
    }
    m_arrBuf.SetSize(0);
    FreeSpareChunk();
    state.m_nInputSize = 0;
    state.m_nZeroOffset = -1;
    state.m_bZeroReached = false;
}

int COrvelDocument1::CheckReady() {
    if (m_pTagData == nullptr) {
        Report(__LINE__, ORVEL_MSG_NOT_INITIALIZED);
        return 0;
    }
    return 1;
}

void COrvelDocument1::Report(long nLine, int nMessage, const char* pszSuffix) {
    OrvelReportText text(static_cast<OrvelMessageId>(nMessage));
    if (pszSuffix != nullptr) {
        text.AppendRaw(pszSuffix, static_cast<int>(std::char_traits<char>::length(pszSuffix)));
    }
    SetVornErrorInfo(kOrvelComponent, kOrvelSourceDocument, nLine, text, text.Code());
}

void COrvelDocument1::ReportException(long nLine, CException* e) {
    char szMessage[1024];
    if (!e->GetErrorMessage(szMessage, sizeof(szMessage))) {
        szMessage[0] = 0;
    }
    e->Delete();
    SetVornErrorInfo(kOrvelComponent, kOrvelSourceDocument, nLine, szMessage, nullptr);
}
