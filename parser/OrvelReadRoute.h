// SPDX-License-Identifier: MIT
// Which route a read takes (see OrvelReader.h): in place while the document's
// read steps are COrvelDocument1's own, else by steps.
#pragma once

class COrvelDocument1;

enum ORVEL_READ_ROUTE {
    ORVEL_READ_ROUTE_CHOSEN = 0,  // as the document's steps decide
    ORVEL_READ_ROUTE_IN_PLACE,
    ORVEL_READ_ROUTE_BY_STEPS,
};

// The route that a read of doc takes.
ORVEL_READ_ROUTE OrvelReadRouteOf(const COrvelDocument1& doc);

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: every read from now on takes eRoute, whatever its
// document's steps are (ORVEL_READ_ROUTE_CHOSEN: as the steps decide again);
// returns the route forced before. Forcing the in-place route on a document
// that replaces a read step passes that step by.
ORVEL_READ_ROUTE OrvelForceReadRoute(ORVEL_READ_ROUTE eRoute) noexcept;
#endif
