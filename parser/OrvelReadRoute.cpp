// The choice of a read's route. C++ itself cannot tell whether a virtual
// function is replaced in the object's class without calling it, and calling a
// step to find out would hand a derived class a call it never asked for. So the
// choice reads the virtual tables, as the Itanium C++ ABI lays them out (GCC
// and clang on every Unix-like system and on MinGW): there a pointer to a
// virtual member function holds the offset of its slot, and a step is the
// document's own when the object's table holds in that slot what
// COrvelDocument1's own table holds. The two compilers therefore choose alike.
// Under another ABI (MSVC's) the in-place route is taken only by an object of
// class COrvelDocument1 itself. Either way an error can only cost speed: a
// step that is not found to be the document's own is called.
#include "OrvelReadRoute.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "OrvelReader.h"

#if defined(__GXX_ABI_VERSION) && !defined(_MSC_VER)
#define ORVEL_ITANIUM_VTABLES 1
#endif

namespace {
#if defined(ORVELTAG_FAULT_INJECTION)
std::atomic<ORVEL_READ_ROUTE> g_eForcedRoute{ORVEL_READ_ROUTE_CHOSEN};
#endif

#if defined(ORVEL_ITANIUM_VTABLES)
using VirtualTable = const void* const*;

VirtualTable TableOf(const COrvelDocument1& doc) {
    VirtualTable pTable;
    std::memcpy(&pTable, static_cast<const void*>(&doc), sizeof pTable);
    return pTable;
}

// The slot of a virtual member function of COrvelDocument1 (no this-adjustment):
// { 1 + offset, 0 } on most processors, { offset, 1 } where the low bit of a
// function's address is taken (ARM, AArch64, MIPS, WebAssembly).
template <class Member>
bool SlotOf(Member pMember, std::size_t& nSlot) {
    static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t), "an Itanium pointer to member function");
    std::uintptr_t aWords[2];
    std::memcpy(aWords, &pMember, sizeof aWords);
    std::uintptr_t nOffset;
    if (aWords[1] == 1) {
        nOffset = aWords[0];
    } else if (aWords[1] == 0 && (aWords[0] & 1) != 0) {
        nOffset = aWords[0] - 1;
    } else {
        return false;
    }
    if (nOffset % sizeof(void*) != 0) {
        return false;
    }
    nSlot = nOffset / sizeof(void*);
    return true;
}

template <class Member>
bool IsOwn(VirtualTable pTable, VirtualTable pOwnTable, Member pMember) {
    std::size_t nSlot = 0;
    return SlotOf(pMember, nSlot) && pTable[nSlot] == pOwnTable[nSlot];
}
#endif
}  // namespace

#if defined(ORVELTAG_FAULT_INJECTION)
ORVEL_READ_ROUTE OrvelForceReadRoute(ORVEL_READ_ROUTE eRoute) noexcept {
    return g_eForcedRoute.exchange(eRoute);
}
#endif

bool COrvelReader::HasOwnReadSteps(const COrvelDocument1& doc) {
#if defined(ORVEL_ITANIUM_VTABLES)
    const VirtualTable pTable = TableOf(doc);
    const VirtualTable pOwn = static_cast<VirtualTable>(OwnTable());
    return IsOwn(pTable, pOwn, &COrvelDocument1::DataParse) &&
           IsOwn(pTable, pOwn, &COrvelDocument1::GetTagName) &&
           IsOwn(pTable, pOwn, &COrvelDocument1::StartTagHeadCheck) &&
           IsOwn(pTable, pOwn, &COrvelDocument1::StartTagTermCheck) &&
           IsOwn(pTable, pOwn, &COrvelDocument1::GetTagValue) &&
           IsOwn(pTable, pOwn, &COrvelDocument1::ReplacePredefinedEntities);
#else
    return typeid(doc) == typeid(COrvelDocument1);
#endif
}

const void* COrvelReader::OwnTable(const COrvelDocument1* pConstructing) {
#if defined(ORVEL_ITANIUM_VTABLES)
    static const void* const s_pTable = TableOf(*pConstructing);
    return s_pTable;
#else
    static_cast<void>(pConstructing);
    return nullptr;
#endif
}

ORVEL_READ_ROUTE COrvelReader::RouteOf(const COrvelDocument1& doc) {
#if defined(ORVELTAG_FAULT_INJECTION)
    const ORVEL_READ_ROUTE eForced = g_eForcedRoute.load(std::memory_order_relaxed);
    if (eForced != ORVEL_READ_ROUTE_CHOSEN) {
        return eForced;
    }
#endif
    return HasOwnReadSteps(doc) ? ORVEL_READ_ROUTE_IN_PLACE : ORVEL_READ_ROUTE_BY_STEPS;
}

ORVEL_READ_ROUTE OrvelReadRouteOf(const COrvelDocument1& doc) {
    return COrvelReader::RouteOf(doc);
}
