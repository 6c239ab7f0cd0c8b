// SPDX-License-Identifier: MIT
// OrvelTag through its public interface only: a document from the factory,
// tag handles for the walk.
#include <OrvelTagDocument.h>

#include "peer.h"

namespace {
// Counts tag and children below it; every child handle is released at once.
void WalkTag(COrvelTag1* pTag, WalkCount& count) {
    const int nChildren = pTag->GetTagCount(nullptr);
    for (int i = 0; i < nChildren; ++i) {
        COrvelTag1* pChild = nullptr;
        // A successful call hands out a handle that this loop must release. After a failed one
        // there is nothing to release, so the index is just skipped.
        if (!pTag->GetTag(i, &pChild)) {
            continue;
        }
        // Tags of another mode are neither counted nor descended into, but they still reach the
        // Release below.
        if (pChild->GetTagMode() == ORVEL_TAGMODE_NORMAL) {
            ++count.nElements;
            count.nTextBytes += pChild->GetName().GetLength();
            const int nAttrs = pChild->GetAttrCount();
            // Both strings serve all attributes of this tag, instead of being made anew for each
            // one.
            CString strName;
            CString strValue;
            for (int k = 0; k < nAttrs; ++k) {
                pChild->GetAttr(k, strName, strValue);
                ++count.nAttributes;
                count.nTextBytes += strName.GetLength() + strValue.GetLength();
            }
            count.nTextBytes += pChild->GetValue().GetLength();
            // The recursion works on pChild, so it has to end before the handle is released. One
            // handle per level of nesting is therefore held at a time.
            WalkTag(pChild, count);
        }
        pChild->Release();
    }
}

// Owns at most one document handle. The constructor creates none, so Reset must run before the
// first read; as long as the pointer is null, every operation returns false.
class OrvelTagPeer : public Peer {
public:
    // nThreads: the documents' SetReadThreads (1: a serial read).
    OrvelTagPeer(const char* pszName, int nThreads) : m_pszName(pszName), m_nThreads(nThreads) {}
    ~OrvelTagPeer() override { Drop(); }
    const char* Name() const override { return m_pszName; }

    void Reset() override {
        // The old document is released before the new one is created, so the two trees are never
        // in memory together.
        Drop();
        CVornBaseClass* pObject = nullptr;
        if (OrvelCreateInstance(CID_DOCUMENT, &pObject)) {
            m_pDocument = static_cast<COrvelDocument1*>(pObject);
            m_pDocument->SetReadThreads(m_nThreads);
            if (!m_pDocument->Initialize(0, ORVEL_SPACEMODE_TRIM)) {
                // A document that could not be initialized is not kept. Reset has no result of its
                // own, so the failure shows up as a failed read.
                Drop();
            }
        }
    }
    // The size is not needed, because the interface promises a zero after the last byte.
    bool ReadString(const char* pData, std::size_t) override {
        return m_pDocument != nullptr && m_pDocument->ReadString(pData) == 1;
    }
    bool ReadFile(const char* pszPath) override {
        return m_pDocument != nullptr && m_pDocument->ReadFile(pszPath) == 1;
    }
    bool Walk(WalkCount& count) override {
        COrvelTag1* pRoot = nullptr;
        if (m_pDocument == nullptr || !m_pDocument->GetRootTag(&pRoot)) {
            return false;
        }
        WalkTag(pRoot, count);
        // The root handle is released here because WalkTag releases only the children it fetched.
        pRoot->Release();
        return true;
    }
    bool WriteString(std::size_t& nBytes) override {
        CString strOut;
        if (m_pDocument == nullptr || !m_pDocument->WriteString(strOut)) {
            return false;
        }
        nBytes = static_cast<std::size_t>(strOut.GetLength());
        return true;
    }
    bool WriteFile(const char* pszPath) override {
        // The character code and line end are fixed, whatever the input used, so each write is
        // asked for the same form.
        return m_pDocument != nullptr &&
               m_pDocument->WriteFile(pszPath, ORVEL_CHARCODE_SJIS, ORVEL_ENDOFLINE_LF) == 1;
    }
    bool LastErrorLine(long long& nLine) override {
        // The call reports three values; offset and column are received only to be dropped.
        long long nOffset = 0;
        long long nColumn = 0;
        return m_pDocument != nullptr && m_pDocument->GetErrorPosition(nOffset, nLine, nColumn);
    }

private:
    // Clearing the pointer makes a second call harmless, as when the destructor runs after Reset
    // has already dropped the document.
    void Drop() {
        if (m_pDocument != nullptr) {
            m_pDocument->Release();
            m_pDocument = nullptr;
        }
    }

    // Only the pointer is kept, so the name must outlive the peer. Both factory functions below
    // pass string literals.
    const char* m_pszName;
    int m_nThreads;
    COrvelDocument1* m_pDocument = nullptr;
};
}  // namespace

std::unique_ptr<Peer> MakeOrvelTagPeer() {
    return std::make_unique<OrvelTagPeer>("OrvelTag", 1);
}

std::unique_ptr<Peer> MakeOrvelTagThreadsPeer(int nThreads) {
    static const char* const kNames[] = {"OrvelTag 2 threads", "OrvelTag 4 threads", "OrvelTag 8 threads"};
    // Picks just the label: 2 and 4 have their own and every other value takes the third. The
    // thread count itself is passed on as given.
    const char* pszName = nThreads == 2 ? kNames[0] : nThreads == 4 ? kNames[1] : kNames[2];
    return std::make_unique<OrvelTagPeer>(pszName, nThreads);
}
