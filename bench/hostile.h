// Hostile inputs: one dimension of the markup pushed far, the rest minimal.
#pragma once

#include <cstddef>
#include <string>

struct HostileCase {
    const char* pszName;  // what grows
    long nCount;          // N at scale 1; the rows use N and 2N
    std::string (*pfnMake)(long nCount);
};

extern const HostileCase kHostileCases[];
extern const std::size_t kHostileCaseCount;
