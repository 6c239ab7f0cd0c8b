// Decoding of the five predefined entities on bytes in place, as
// ReplacePredefinedEntities decodes a string, and the test whether a text
// needs it.
#pragma once

#include <cstring>

// Whether the n bytes at p hold an "&", with which an entity begins. Most texts
// are a few bytes long, which a loop looks at faster than a call of memchr.
inline bool OrvelHasAmpersand(const char* p, int n) {
    if (n > 16) {
        return std::memchr(p, '&', static_cast<std::size_t>(n)) != nullptr;
    }
    for (int i = 0; i < n; ++i) {
        if (p[i] == '&') {
            return true;
        }
    }
    return false;
}

// Decodes the n bytes at s in place and returns their new length (never more).
int OrvelDecodeEntities(char* s, int n);
