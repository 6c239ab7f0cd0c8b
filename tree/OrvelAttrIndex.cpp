// SPDX-License-Identifier: MIT
// The lookup table of a tag with many attributes: a table of hashes with
// linear probing (OrvelNameHash.h), and, where a probe ever runs longer than
// kMaxProbe slots, an ordered tree of the names in its place. A probe that long
// means the names collide in the hash, by chance or by choice (the hash is
// cheap, not a defence); the tree bounds every lookup at O(log n) comparisons
// whatever the names, so that no tag costs more than n log n.
#include <cstring>

#include "OrvelCodePage.h"
#include "OrvelTagData1.h"

namespace {
constexpr int kMaxProbe = 64;
constexpr int kHashed = -2;  // AttrIndex::nRoot while the slots serve
constexpr int kNone = -1;

struct AttrSlot {
    std::uint32_t nHash;  // the hash's high half; the low bits chose the slot
    int nAttr;            // the attribute's index + 1; 0 for an empty slot
};

struct AttrNode {
    int nLeft;
    int nRight;
    int nLevel;
};

struct AttrIndex {
    unsigned nMask;           // slots - 1
    int nRoot;                // kHashed, or the tree's root (kNone while it is empty)
    int nCodePage;            // the code page the names were hashed or ordered under
    AttrNode* pNode;          // the tree: one node per attribute, by index; null while hashed
    unsigned nFree;           // where the name that the last failed probe looked for goes
    std::uint32_t nFreeHash;  // and its hash's high half
    AttrSlot aSlot[1];
};

std::uint32_t SlotHash(std::uint64_t h) {
    return static_cast<std::uint32_t>(h >> 32);
}
}  // namespace

// Lookups in the table or tree of one tag. The tree is an AA tree (Andersson)
// over the tag's named attributes, ordered by CompareName; attributes of equal
// name (possible only after the code page has changed) keep the order of their
// indexes.
class COrvelTagData1::CAttrLookup {
public:
    CAttrLookup(const COrvelTagData1& store, const COrvelTagAttrData* pAttr, AttrIndex* pIndex)
        : m_store(store), m_pAttr(pAttr), m_pIndex(pIndex) {}
    CAttrLookup(const COrvelTagData1& store, const stTagData* pData)
        : CAttrLookup(store, pData->pAttrArray, static_cast<AttrIndex*>(AttrIndexOf(pData))) {}

    bool IsTree() const { return m_pIndex->nRoot != kHashed; }
    // Under bNoCase the hash and the order of names follow the code page's
    // lead bytes: a table or tree of another code page cannot answer.
    bool IsOfAnotherCodePage() const {
        return m_store.m_bNoCase && m_pIndex->nCodePage != OrvelGetCodePage();
    }
    // The attribute of that name by the table, probing at most nMaxProbe slots
    // past the first: its index; -1 when there is none, with nFree the slot that
    // ended the probe; kLongProbe when the probe ran out.
    enum { kLongProbe = -2 };
    int Probe(const char* pszName, std::uint64_t h, int nMaxProbe, unsigned& nFree) const {
        // The high half is kept beside the slot: names are compared only where it is equal.
        unsigned nSlot = static_cast<unsigned>(h) & m_pIndex->nMask;
        for (int nProbe = 0; nProbe <= nMaxProbe; ++nProbe, nSlot = (nSlot + 1) & m_pIndex->nMask) {
            const AttrSlot& slot = m_pIndex->aSlot[nSlot];
            ORVEL_COUNT_NAME_COMPARISON();
            if (slot.nAttr == 0) {
                nFree = nSlot;
                return -1;
            }
            if (slot.nHash == SlotHash(h) &&
                m_store.CompareName(m_pAttr[slot.nAttr - 1].pszName, pszName) == 0) {
                return slot.nAttr - 1;
            }
        }
        return kLongProbe;
    }
    // The first attribute (by index) of that name by the tree, or -1.
    int Find(const char* pszName) const {
        int nFound = -1;
        for (int t = m_pIndex->nRoot; t != kNone;) {
            const int c = m_store.CompareName(m_pAttr[t].pszName, pszName);
            if (c < 0) {
                t = m_pIndex->pNode[t].nRight;
            } else {
                if (c == 0) {
                    nFound = t;
                }
                t = m_pIndex->pNode[t].nLeft;
            }
        }
        return nFound;
    }
    void Insert(int nAttr) {
        m_pIndex->pNode[nAttr] = AttrNode{kNone, kNone, 1};
        m_pIndex->nRoot = Insert(m_pIndex->nRoot, nAttr);
    }

private:
    // The recursion is as deep as the tree: at most 2 log2(n) levels.
    int Insert(int t, int nAttr) {
        if (t == kNone) {
            return nAttr;
        }
        AttrNode* pNode = m_pIndex->pNode;
        if (m_store.CompareName(m_pAttr[t].pszName, m_pAttr[nAttr].pszName) > 0) {
            pNode[t].nLeft = Insert(pNode[t].nLeft, nAttr);
        } else {
            pNode[t].nRight = Insert(pNode[t].nRight, nAttr);
        }
        return Split(Skew(t));
    }
    int Skew(int t) {
        AttrNode* pNode = m_pIndex->pNode;
        const int l = pNode[t].nLeft;
        if (l == kNone || pNode[l].nLevel != pNode[t].nLevel) {
            return t;
        }
        pNode[t].nLeft = pNode[l].nRight;
        pNode[l].nRight = t;
        return l;
    }
    int Split(int t) {
        AttrNode* pNode = m_pIndex->pNode;
        const int r = pNode[t].nRight;
        if (r == kNone || pNode[r].nRight == kNone || pNode[pNode[r].nRight].nLevel != pNode[t].nLevel) {
            return t;
        }
        pNode[t].nRight = pNode[r].nLeft;
        pNode[r].nLeft = t;
        ++pNode[r].nLevel;
        return r;
    }

    const COrvelTagData1& m_store;
    const COrvelTagAttrData* m_pAttr;
    AttrIndex* m_pIndex;
};

int COrvelTagData1::FindIndexedAttr(stTagData* pData, const char* pszName) {
    const CAttrLookup lookup(*this, pData);
    if (lookup.IsOfAnotherCodePage()) {
        return ScanAttrs(pData, pszName);  // a scan finds the first equal name under this one
    }
    if (lookup.IsTree()) {
        return lookup.Find(pszName);
    }
    unsigned nFree = 0;
    return lookup.Probe(pszName, OrvelHashName(m_hashKey, pszName, std::strlen(pszName), m_bNoCase),
                        static_cast<int>(~0u >> 1), nFree);
}

int COrvelTagData1::FindOrIndexAttr(stTagData* pData, const char* pszName) {
    const CAttrLookup old(*this, pData);
    if (old.IsOfAnotherCodePage()) {
        // Hashed or ordered anew under this code page; of the names that have
        // become equal, the first (by index) comes first in a probe too.
        BuildAttrIndex(pData, pData->nAttrCount, old.IsTree());
    }
    const CAttrLookup lookup(*this, pData);
    if (lookup.IsTree()) {
        return lookup.Find(pszName);
    }
    AttrIndex* pIndex = static_cast<AttrIndex*>(AttrIndexOf(pData));
    const std::uint64_t h = OrvelHashName(m_hashKey, pszName, std::strlen(pszName), m_bNoCase);
    pIndex->nFreeHash = SlotHash(h);
    const int i = lookup.Probe(pszName, h, kMaxProbe, pIndex->nFree);
    if (i != CAttrLookup::kLongProbe) {
        return i;
    }
    // Names chosen against the key: they go into a tree, and stay there.
    BuildAttrIndex(pData, pData->nAttrCount, true);
    return CAttrLookup(*this, pData).Find(pszName);
}

void COrvelTagData1::IndexAttrs(stTagData* pData, void* pOldIndex) {
    const int n = pData->nAttrCount;
    if (AttrIndexOf(pData) == nullptr) {
        const AttrIndex* pOld = static_cast<const AttrIndex*>(pOldIndex);
        BuildAttrIndex(pData, n + 1, pOld != nullptr && pOld->nRoot != kHashed);
        return;
    }
    const char* pszName = pData->pAttrArray[n].pszName;
    if (pszName == nullptr) {
        return;  // unnamed attributes are looked up by a scan
    }
    CAttrLookup lookup(*this, pData);
    AttrIndex* pIndex = static_cast<AttrIndex*>(AttrIndexOf(pData));
    if (lookup.IsTree()) {
        lookup.Insert(n);
    } else {
        // FindOrIndexAttr has just failed to find this name and left its slot.
        pIndex->aSlot[pIndex->nFree] = AttrSlot{pIndex->nFreeHash, n + 1};
    }
}

// An empty table for the tag's room (or only the header of a tree), from the arena.
void* COrvelTagData1::NewAttrIndex(const stTagData* pData, bool bTree) {
    unsigned nSlots = 16;
    while (nSlots < static_cast<unsigned>(pData->nAttrCapacity) * 2) {
        nSlots *= 2;  // never more than half full
    }
    const std::size_t nSize = bTree ? sizeof(AttrIndex) : sizeof(AttrIndex) + sizeof(AttrSlot) * (nSlots - 1);
    AttrIndex* pIndex = static_cast<AttrIndex*>(AllocList(nSize));
    pIndex->nMask = nSlots - 1;
    pIndex->nRoot = kHashed;
    pIndex->nCodePage = OrvelGetCodePage();
    pIndex->pNode = nullptr;
    pIndex->nFree = 0;
    pIndex->nFreeHash = 0;
    if (!bTree) {
        std::memset(pIndex->aSlot, 0, sizeof(AttrSlot) * nSlots);
    }
    return pIndex;
}

void COrvelTagData1::StoreIndexedAttrs(stTagData* pData, int nAttrCount) {
    // What StoreAttr does for each, with one hash a name and no calls between.
    AttrIndex* pIndex = static_cast<AttrIndex*>(NewAttrIndex(pData, false));
    SetAttrIndex(pData, pIndex);
    COrvelTagAttrData* pAttr = pData->pAttrArray;
    const OrvelHashKey key = m_hashKey;
    const int bNoCase = m_bNoCase;
    const unsigned nMask = pIndex->nMask;
    int nKept = 0;
    for (int i = 0; i < nAttrCount; ++i) {
        const COrvelTagAttrData attr = pAttr[i];
        if (attr.pszName == nullptr) {
            pAttr[nKept++] = attr;  // unnamed attributes are looked up by a scan
            continue;
        }
        const std::uint64_t h =
            OrvelHashName(key, attr.pszName, static_cast<std::size_t>(attr.nNameLength), bNoCase);
        const std::uint32_t nHash = SlotHash(h);
        unsigned nSlot = static_cast<unsigned>(h) & nMask;
        for (int nProbe = 0;; ++nProbe, nSlot = (nSlot + 1) & nMask) {
            ORVEL_COUNT_NAME_COMPARISON();
            AttrSlot& slot = pIndex->aSlot[nSlot];
            if (slot.nAttr == 0) {
                slot = AttrSlot{nHash, nKept + 1};
                pAttr[nKept++] = attr;
                break;
            }
            if (slot.nHash == nHash && CompareName(pAttr[slot.nAttr - 1].pszName, attr.pszName) == 0) {
                pAttr[slot.nAttr - 1].pszValue = attr.pszValue;
                pAttr[slot.nAttr - 1].nValueLength = attr.nValueLength;
                NoteReplacedAttr(attr.pszName);
                break;
            }
            if (nProbe == kMaxProbe) {
                // Names that collide: the rest go one by one, and the first
                // probe that runs long again makes the tree.
                pData->nAttrCount = nKept;
                for (; i < nAttrCount; ++i) {
                    const COrvelTagAttrData rest = pAttr[i];
                    StoreAttr(pData, rest.pszName == nullptr ? "" : rest.pszName, rest);
                }
                return;
            }
        }
    }
    pData->nAttrCount = nKept;
}

void COrvelTagData1::BuildAttrIndex(stTagData* pData, int nCount, bool bTree) {
    // Made whole before it replaces the old one, which goes on answering if
    // memory runs out meanwhile.
    AttrIndex* pIndex = static_cast<AttrIndex*>(NewAttrIndex(pData, bTree));
    if (!bTree) {
        for (int k = 0; k < nCount && !bTree; ++k) {
            const char* pszKey = pData->pAttrArray[k].pszName;
            if (pszKey == nullptr) {
                continue;
            }
            const std::uint64_t h = OrvelHashName(
                m_hashKey, pszKey, TextOf(pszKey, pData->pAttrArray[k].nNameLength).nLength, m_bNoCase);
            unsigned nSlot = static_cast<unsigned>(h) & pIndex->nMask;
            for (int nProbe = 0; pIndex->aSlot[nSlot].nAttr != 0 && !bTree; ++nProbe) {
                ORVEL_COUNT_NAME_COMPARISON();
                bTree = nProbe == kMaxProbe;
                nSlot = (nSlot + 1) & pIndex->nMask;
            }
            pIndex->aSlot[nSlot] = AttrSlot{SlotHash(h), k + 1};
        }
    }
    if (bTree) {
        pIndex->pNode = static_cast<AttrNode*>(
            AllocList(sizeof(AttrNode) * static_cast<std::size_t>(pData->nAttrCapacity)));
        pIndex->nRoot = kNone;
        CAttrLookup tree(*this, pData->pAttrArray, pIndex);
        for (int k = 0; k < nCount; ++k) {
            if (pData->pAttrArray[k].pszName != nullptr) {
                tree.Insert(k);
            }
        }
    }
    SetAttrIndex(pData, pIndex);
}
