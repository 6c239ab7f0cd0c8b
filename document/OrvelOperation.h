// SPDX-License-Identifier: MIT
// One public operation of a document at a time. A read holds the input, the
// cursor and the file; a file write holds the file: a step that calls
// Initialize, ReadString, ReadFile or WriteFile on its own document while
// either runs is refused, and so is WriteString while a read runs. A
// WriteString inside a write only reads the tree and appends to its own
// string: it runs. The guard ends with its scope, also when an exception
// leaves the operation.
#pragma once

#include "OrvelDocumentState.h"

class COrvelOperation {
public:
    enum Kind { INITIALIZE, READ, WRITE_FILE, WRITE_STRING };

    // pState: the document's state, null before it has one (then nothing runs).
    COrvelOperation(COrvelDocumentState* pState, Kind eKind) : m_pState(pState) {
        const COrvelDocumentState::Operation eRunning =
            pState == nullptr ? COrvelDocumentState::NO_OPERATION : pState->m_eOperation;
        if (eRunning == COrvelDocumentState::NO_OPERATION) {
            if (pState != nullptr && eKind != INITIALIZE) {
                pState->m_eOperation =
                    eKind == READ ? COrvelDocumentState::READING : COrvelDocumentState::WRITING;
            } else {
                m_pState = nullptr;  // nothing to end
            }
        } else {
            m_bRefused = !(eKind == WRITE_STRING && eRunning == COrvelDocumentState::WRITING);
            m_pState = nullptr;  // the enclosing operation goes on as it was
        }
    }
    ~COrvelOperation() {
        if (m_pState != nullptr) {
            m_pState->m_eOperation = COrvelDocumentState::NO_OPERATION;
        }
    }
    COrvelOperation(const COrvelOperation&) = delete;
    COrvelOperation& operator=(const COrvelOperation&) = delete;

    bool Refused() const { return m_bRefused; }

private:
    COrvelDocumentState* m_pState;  // the state whose operation this guard ends; null: none
    bool m_bRefused = false;
};
