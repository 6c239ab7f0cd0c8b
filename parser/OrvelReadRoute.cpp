// SPDX-License-Identifier: MIT
// The choice of a read's route: in place while the document's six read steps
// are COrvelDocument1's own, which a read knows from the object's class alone
// (KeepsOwnSteps): the same answer with every compiler and link mode.
#include "OrvelReadRoute.h"

#include <atomic>

#include "OrvelReader.h"

namespace {
#if defined(ORVELTAG_FAULT_INJECTION)
std::atomic<ORVEL_READ_ROUTE> g_eForcedRoute{ORVEL_READ_ROUTE_CHOSEN};
#endif
}  // namespace

#if defined(ORVELTAG_FAULT_INJECTION)
ORVEL_READ_ROUTE OrvelForceReadRoute(ORVEL_READ_ROUTE eRoute) noexcept {
    return g_eForcedRoute.exchange(eRoute);
}
#endif

ORVEL_READ_ROUTE COrvelReader::RouteOf(const COrvelDocument1& doc) {
#if defined(ORVELTAG_FAULT_INJECTION)
    const ORVEL_READ_ROUTE eForced = g_eForcedRoute.load(std::memory_order_relaxed);
    if (eForced != ORVEL_READ_ROUTE_CHOSEN) {
        return eForced;
    }
#endif
    return COrvelDocumentState::KeepsOwnSteps(doc, COrvelDocumentState::OWN_READ_STEPS)
               ? ORVEL_READ_ROUTE_IN_PLACE
               : ORVEL_READ_ROUTE_BY_STEPS;
}

ORVEL_READ_ROUTE OrvelReadRouteOf(const COrvelDocument1& doc) {
    return COrvelReader::RouteOf(doc);
}
