// SPDX-License-Identifier: MIT
#include "OrvelReader.h"

#include <new>

#include "OrvelMemory.h"

COrvelReader::COrvelReader(COrvelDocumentState& state)
    : m_state(state),
      m_cursor(state),
      m_pClasses(OrvelByteClasses()),
      m_bInPlace(false),
      m_nHeadStart(0),
      m_pHeadAtCursor(nullptr),
      m_nDepth(0),
      m_pRecord(nullptr),
      m_bWithoutTree(false),
      m_pMarkedStore(nullptr),
      m_aFirstCount(),
      m_nReleasedFrom(0),
      m_nReleasedTo(0),
      m_pPartEnd(nullptr) {}

// Storage comes from OrvelAlloc, so it must go back through the operator delete below.
void* COrvelReader::operator new(std::size_t nSize) {
    return OrvelAlloc(nSize);
}

void COrvelReader::operator delete(void* p) noexcept {
    OrvelFree(p);
}

void COrvelReader::BeginRead() {
    m_pClasses = OrvelByteClasses();
    // Chosen once for the whole read: the finding notes use it to tell exact offsets from the
    // tag's last ">".
    m_bInPlace = RouteOf(m_state.m_doc) == ORVEL_READ_ROUTE_IN_PLACE;
    m_pHeadAtCursor = nullptr;
    m_nDepth = 0;
    // Takes the record's counts as they stand: a kind already at 2 from an earlier read keeps its
    // first place and only counts on.
    BeginRecord();
    m_stackRoom.Reset();
    m_arrOpen.Clear();
    m_texts.Clear();
    m_nReleasedFrom = 0;
    m_nReleasedTo = 0;
}

namespace {
// Frees a string's storage (Empty keeps it for reuse).
void FreeStorage(CString& str) {
    // Ends the string and builds an empty one in its place, so its owner can still use and destroy
    // it.
    str.~CString();
    new (&str) CString();
}
}  // namespace

void COrvelReader::EndRead() {
    // Without tree, this lets go of what was stored since the root mark; it also clears the record
    // pointer, so no finding may be noted afterwards.
    EndRecord();
    m_arrOpen.RemoveAll();
    m_arrRawAttr.RemoveAll();
    m_texts.Free();
    FreeStorage(m_strHead);
}

void COrvelReader::SkipSpace() {
    const unsigned char* pClasses = m_pClasses;
    ScanAcross<false>(
        [pClasses](const char* p, const char* pEnd) { return OrvelSkipSpaces(pClasses, p, pEnd); },
        [](const char*, int) {});
}

// The caller owns the reader and ends it with OrvelDeleteReader.
COrvelReader* OrvelNewReader(COrvelDocumentState& state) {
    return new COrvelReader(state);
}

void OrvelDeleteReader(COrvelReader* pReader) noexcept {
    delete pReader;
}

void OrvelBeginRead(COrvelReader& reader) {
    reader.BeginRead();
}

void OrvelEndRead(COrvelReader& reader) {
    reader.EndRead();
}

void COrvelReader::SkipSpaceReleasing() {
    m_state.SkipSpaceReleasing(m_pClasses);
}
