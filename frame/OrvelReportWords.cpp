// SPDX-License-Identifier: MIT
// The lookup of a report's words: the message table's rows and the platform
// layer's exception texts, matched against the start of the message in both
// message encodings.
#include "OrvelReportWords.h"

#include <cstring>
#include <initializer_list>

#include "OrvelCodePageText.h"
#include "OrvelExceptionTexts.h"
#include "OrvelMessages.h"

namespace {
// The bytes of the UTF-8 text pszOwn that begin pszMessage in either encoding; 0 when neither does.
int OwnWordsAt(const char* pszMessage, const char* pszOwn) {
    char szEncoded[512];
    for (const bool bUtf8 : {true, false}) {
        const unsigned n = OrvelEncodeOwnText(pszOwn, bUtf8, szEncoded, sizeof(szEncoded));
        if (n > 0 && std::strncmp(pszMessage, szEncoded, n) == 0) {
            return static_cast<int>(n);
        }
    }
    return 0;
}

int Fill(const char* pszMessage, const char* pszJapanese, const char* pszEnglish,
         stOrvelReportWords* pWords) {
    const int nOwn = OwnWordsAt(pszMessage, pszJapanese);
    if (nOwn == 0) {
        return 0;
    }
    const OrvelMessage& label = OrvelGetMessage(ORVEL_MSG_ATTR_SUFFIX);
    const int nLabel = OwnWordsAt(pszMessage + nOwn, label.pszText);
    pWords->pszJapanese = pszJapanese;
    pWords->pszEnglish = pszEnglish;
    pWords->nOwn = nOwn;
    pWords->nQuoted = nOwn + nLabel;
    pWords->pszLabelJapanese = nLabel > 0 ? label.pszText : "";
    pWords->pszLabelEnglish = nLabel > 0 ? label.pszEnglish : "";
    return 1;
}
}  // namespace

int OrvelFindReportWords(const char* pszCode, const char* pszMessage, stOrvelReportWords* pWords) {
    if (pszMessage == nullptr || pWords == nullptr) {
        return 0;
    }
    const bool bCoded = pszCode != nullptr && *pszCode != 0;
    for (int nId = 0; nId < ORVEL_MSG_COUNT; ++nId) {
        const OrvelMessage& message = OrvelGetMessage(static_cast<OrvelMessageId>(nId));
        if (nId == ORVEL_MSG_ATTR_SUFFIX || (message.pszCode != nullptr) != bCoded ||
            (bCoded && std::strcmp(message.pszCode, pszCode) != 0)) {
            continue;
        }
        if (Fill(pszMessage, message.pszText, message.pszEnglish, pWords)) {
            return 1;
        }
    }
    if (bCoded) {
        return 0;
    }
    for (int i = 0; const OrvelExceptionText* pText = OrvelExceptionTextAt(i); ++i) {
        if (Fill(pszMessage, pText->pszJapanese, pText->pszEnglish, pWords)) {
            return 1;
        }
    }
    return 0;
}
