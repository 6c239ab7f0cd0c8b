// What a read meets that its tree does not keep, recorded for a host that
// asks (a tool that warns of what a write of the tree would change). The
// tree holds the result of each rule; the record says where a rule changed
// the input: an attribute value trimmed at an end, an attribute that an
// equal name later in the same tag replaced. Off unless asked: a read that
// records nothing pays one test of each attribute value's length.
#pragma once

#include "OrvelApi.h"
#include "OrvelString.h"

class COrvelDocument1;

enum ORVEL_READ_FINDING {
    ORVEL_FINDING_TRIMMED_ATTR = 0,  // an attribute value with white space at an end, which is trimmed
    ORVEL_FINDING_REPLACED_ATTR =
        1,  // an attribute whose name comes again in its tag: the last value is kept
    ORVEL_FINDING_KINDS = 2
};

// The findings of one kind: how many, and the first in the input.
struct stOrvelFinding {
    long long nCount = 0;
    long long nOffset = 0;  // 0-based byte offset in the read's input: the value's or the tag's first byte
    long long nLine = 0;    // 1-based line and byte column of that offset
    long long nColumn = 0;
    orvel::CString strTag;   // the tag's name, as stored
    orvel::CString strAttr;  // the attribute's name, as stored
};

struct stOrvelReadRecord {
    stOrvelFinding aFinding[ORVEL_FINDING_KINDS];
};

// Records into *pRecord what the following reads of *pDoc meet, adding to
// what it holds; null records nothing. The record must outlive those reads.
// A read by steps (a derived class's own step) gives the offset of the
// tag's last ">" for both kinds.
ORVEL_API void OrvelRecordReads(COrvelDocument1* pDoc, stOrvelReadRecord* pRecord);
