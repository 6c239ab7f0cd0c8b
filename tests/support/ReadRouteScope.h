// SPDX-License-Identifier: MIT
// Forces every read to take one route while the scope lasts (test builds).
#pragma once

#include "OrvelReadRoute.h"

class ReadRouteScope {
public:
    explicit ReadRouteScope(ORVEL_READ_ROUTE eRoute) : m_ePrevious(OrvelForceReadRoute(eRoute)) {}
    ~ReadRouteScope() { OrvelForceReadRoute(m_ePrevious); }
    ReadRouteScope(const ReadRouteScope&) = delete;
    ReadRouteScope& operator=(const ReadRouteScope&) = delete;

private:
    ORVEL_READ_ROUTE m_ePrevious;
};
