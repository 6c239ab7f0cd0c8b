/*
 * Builds a table of byte classes for each of three code pages and hands out the one for the code
 * page current at the call. The tables are built once, on the first call, and not changed
 * afterwards, so a returned pointer stays valid but does not follow a later change of code page.
 */
#include "OrvelByteClass.h"

#include "OrvelCodePageText.h"

namespace {
struct ClassTable {
    unsigned char aClass[256];
    explicit ClassTable(int nCodePage) : aClass() {
        const unsigned char* lead = OrvelLeadByteTable(nCodePage);
        for (int c = 0; c < 256; ++c) {
            aClass[c] = lead[c] ? ORVEL_BC_LEAD : 0;
        }
        // From here on, classes are assigned over the lead-byte marks, so each of these bytes has
        // exactly one class.
        aClass[static_cast<unsigned char>(' ')] = ORVEL_BC_SPACE;
        aClass[static_cast<unsigned char>('\t')] = ORVEL_BC_SPACE;
        aClass[static_cast<unsigned char>('\r')] = ORVEL_BC_SPACE;
        aClass[static_cast<unsigned char>('\n')] = ORVEL_BC_SPACE;
        aClass[static_cast<unsigned char>('<')] = ORVEL_BC_LT;
        aClass[static_cast<unsigned char>('>')] = ORVEL_BC_GT;
        aClass[static_cast<unsigned char>('?')] = ORVEL_BC_QUEST;
        aClass[static_cast<unsigned char>('-')] = ORVEL_BC_DASH;
        aClass[static_cast<unsigned char>('=')] = ORVEL_BC_EQ;
        aClass[static_cast<unsigned char>('\'')] = ORVEL_BC_QUOTE;
        aClass[static_cast<unsigned char>('"')] = ORVEL_BC_QUOTE;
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
