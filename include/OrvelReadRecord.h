// SPDX-License-Identifier: MIT
// What a read meets that its tree does not keep, recorded for a host that
// asks (a tool that warns of what a write of the tree would change), and a
// read that keeps no tree at all (a check of the markup). The tree holds the
// result of each rule; the record says where a rule changed the input or where
// a write of the tree would: an attribute value trimmed at an end, an attribute
// that an equal name later in the same tag replaced, an element's text beside
// its child tags (which a write leaves out), a reference other than the five
// predefined entities (whose "&" a write turns into "&amp;"), a tag whose
// written markup would read back as another tag. Off unless asked: a read that
// records nothing pays one test a head and one a top-level tag.
#pragma once

#include "OrvelApi.h"
#include "OrvelArray.h"
#include "OrvelString.h"

class COrvelDocument1;

enum ORVEL_READ_FINDING {
    ORVEL_FINDING_TRIMMED_ATTR = 0,  // an attribute value with white space at an end, which is trimmed
    ORVEL_FINDING_REPLACED_ATTR =
        1,                        // an attribute whose name comes again in its tag: the last value is kept
    ORVEL_FINDING_LOST_TEXT = 2,  // an element's text beside its child tags: a write does not write it
    ORVEL_FINDING_CHANGED_REFERENCE =
        3,  // a character or entity reference other than the five in a value a write writes
    ORVEL_FINDING_UNREADABLE = 4,  // a tag whose written markup would not read back as the same tag
    ORVEL_FINDING_KINDS = 5
};

// Why a tag's written markup would not read back (stOrvelFinding::nWhy).
enum ORVEL_UNREADABLE_WHY {
    ORVEL_UNREADABLE_NONE = 0,
    ORVEL_UNREADABLE_ATTR_LEAD = 1,   // an attribute's name or value, as stored, ends in a lone lead byte
    ORVEL_UNREADABLE_TEXT_LEAD = 2,   // an element's value, as stored, ends in a lone lead byte
    ORVEL_UNREADABLE_NAME_SLASH = 3,  // an element without attributes, with text or children, named "…/"
};

// The findings of one kind: how many, and the first in the input.
struct stOrvelFinding {
    long long nCount = 0;
    long long nOffset = 0;  // 0-based byte offset in the read's input (see below)
    long long nLine = 0;    // 1-based line and byte column of that offset
    long long nColumn = 0;
    orvel::CString strTag;             // the tag's name, as stored
    orvel::CString strAttr;            // the attribute's name, as stored (TRIMMED_ATTR, REPLACED_ATTR)
    orvel::CString strText;            // the reference as it stands, "&" to ";" (CHANGED_REFERENCE)
    int nWhy = ORVEL_UNREADABLE_NONE;  // UNREADABLE
};

// Offsets of the first finding of each kind: the trimmed value's first byte;
// the "<" of the tag (REPLACED_ATTR, UNREADABLE); the first byte of the lost
// text that is not white space; the reference's "&". The first is the one
// with the lowest offset in the input, among those of the first read that
// found one of its kind.
struct stOrvelReadRecord {
    stOrvelFinding aFinding[ORVEL_FINDING_KINDS];
    long long nTags = 0;     // tags stored (read), every kind, at every depth
    long long nParents = 0;  // elements among them that have child tags
    // Set by the host: keep the offset of each tag's "<" in arrTagStart, in
    // the order the tags were read (document order: a walk of the tree of one
    // read from its root meets them so). Costs 8 bytes a tag.
    bool bTagStarts = false;
    orvel::CArray<long long> arrTagStart;
};

// Records into *pRecord what the following reads of *pDoc meet, adding to
// what it holds; null records nothing. The record must outlive those reads.
// A read by steps (a derived class's own step) gives the offset of the
// tag's last ">" (of its start tag) for every kind and for arrTagStart.
ORVEL_API void OrvelRecordReads(COrvelDocument1* pDoc, stOrvelReadRecord* pRecord);

// With bWithoutTree non-zero, the following reads of *pDoc keep no tree: each
// element lets go of its children and texts as they end, and the read lets go
// of its top-level tags, so that the memory a read takes is that of the open
// elements, not of the document. The result, the report and its position are
// those of a read that keeps the tree, on either route (a derived class's
// steps get every call they get then); a record (OrvelRecordReads) gets the
// same findings. After such a read the tree is as it was before it. 0: reads
// keep their tree again.
ORVEL_API void OrvelReadWithoutTree(COrvelDocument1* pDoc, int bWithoutTree);
