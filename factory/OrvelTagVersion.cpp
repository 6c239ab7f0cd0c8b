// SPDX-License-Identifier: MIT
// The library's version, fixed when the library is built: the headers a host
// was compiled with may be of another.
#include "OrvelTagVersion.h"

const char* OrvelTagVersion() {
    return ORVELTAG_VERSION_STRING;
}
