// SPDX-License-Identifier: MIT
#include "OrvelByteClass.h"

#include "OrvelCodePageText.h"

namespace {
struct ClassTable {
    unsigned char aClass[256];
    explicit ClassTable(int nCodePage) : aClass() {
        const unsigned char* lead = OrvelLeadByteTable(nCodePage);
        for (int c = 0; c < 256; ++c) {
            aClass[c] = static_cast<unsigned char>((lead[c] ? ORVEL_BC_LEAD : 0) |
                                                   OrvelMarkupClass(static_cast<unsigned char>(c)));
        }
    }
};
}  // namespace

const unsigned char* OrvelByteClasses() {
    static const ClassTable s_shiftJis(ORVEL_CP_SHIFT_JIS);
    static const ClassTable s_wide(ORVEL_CP_GBK);
    static const ClassTable s_utf8(ORVEL_CP_UTF8);
    switch (OrvelGetCodePage()) {
        case ORVEL_CP_SHIFT_JIS:
            return s_shiftJis.aClass;
        case ORVEL_CP_UTF8:
            return s_utf8.aClass;
        // Any other code page shares the table built from the GBK lead bytes.
        default:
            return s_wide.aClass;
    }
}
