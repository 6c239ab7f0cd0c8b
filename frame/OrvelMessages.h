// SPDX-License-Identifier: MIT
// The system's reports: one table of code and message, in Japanese and in
// English, read by every report and by the lookup of report words.
#pragma once

enum OrvelMessageId {
    ORVEL_MSG_ECT010,
    ORVEL_MSG_ECT020,
    ORVEL_MSG_ECT030,
    ORVEL_MSG_ECT100,
    ORVEL_MSG_ECT110,
    ORVEL_MSG_ECT120,
    ORVEL_MSG_ECT130,
    ORVEL_MSG_ECT140,
    ORVEL_MSG_ECT150,
    ORVEL_MSG_ECT160,
    ORVEL_MSG_ECT170,
    ORVEL_MSG_ECT200,
    ORVEL_MSG_ECT210,
    ORVEL_MSG_ECT220,
    ORVEL_MSG_ECT230,
    ORVEL_MSG_ECT240,
    ORVEL_MSG_ECT250,
    ORVEL_MSG_ECT260,
    ORVEL_MSG_ECT270,  // a step called a public operation of its document during a read or write
    ORVEL_MSG_INIT_FAILED,
    ORVEL_MSG_NOT_INITIALIZED,
    ORVEL_MSG_CREATE_FAILED,
    ORVEL_MSG_BAD_TAGMODE,
    ORVEL_MSG_ATTR_SUFFIX,  // the text before an attribute's name in ECT200 and ECT220
    ORVEL_MSG_COUNT
};

struct OrvelMessage {
    const char* pszCode;     // null for a report without a code
    const char* pszText;     // UTF-8
    const char* pszEnglish;  // the same in English
};

const OrvelMessage& OrvelGetMessage(OrvelMessageId eId);

// The report's component, and the sources of the document and the tag handle.
extern const char* const kOrvelComponent;
extern const char* const kOrvelSourceDocument;
extern const char* const kOrvelSourceTag;
