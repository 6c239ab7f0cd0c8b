// SPDX-License-Identifier: MIT
// Names for the cases of parameterised tests, so that test names say which
// case ran ("Line20", "Document3") instead of dumping its bytes.
#pragma once

#include <string>

// pszPrefix and the case's index in its list.
inline auto IndexedName(const char* pszPrefix) {
    return [pszPrefix](const auto& info) { return pszPrefix + std::to_string(info.index); };
}

// pszPrefix and the case's number, for cases that are numbers.
inline auto NumberedName(const char* pszPrefix) {
    return [pszPrefix](const auto& info) { return pszPrefix + std::to_string(info.param); };
}
