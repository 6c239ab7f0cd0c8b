// One lookup tells what a byte is to the scanners of the input: white space,
// a lead byte of the current code page, or one of the markup delimiters.
#pragma once

enum : unsigned char {
    ORVEL_BC_LEAD = 0x01,   // first byte of a double-byte character
    ORVEL_BC_SPACE = 0x02,  // space, tab, carriage return, line feed
    ORVEL_BC_LT = 0x04,     // <
    ORVEL_BC_GT = 0x08,     // >
    ORVEL_BC_QUEST = 0x10,  // ?
    ORVEL_BC_DASH = 0x20,   // -
    ORVEL_BC_EQ = 0x40,     // =
    ORVEL_BC_QUOTE = 0x80,  // ' and "
};

// The 256 byte classes of the current code page.
const unsigned char* OrvelByteClasses();

// The first byte from p on, before pEnd, whose class has a bit of nStop; pEnd when none.
inline const char* OrvelScanUntil(const unsigned char* pClasses, const char* p, const char* pEnd,
                                  unsigned nStop) {
    while (p + 4 <= pEnd) {
        if (pClasses[static_cast<unsigned char>(p[0])] & nStop)
            return p;
        if (pClasses[static_cast<unsigned char>(p[1])] & nStop)
            return p + 1;
        if (pClasses[static_cast<unsigned char>(p[2])] & nStop)
            return p + 2;
        if (pClasses[static_cast<unsigned char>(p[3])] & nStop)
            return p + 3;
        p += 4;
    }
    while (p < pEnd && !(pClasses[static_cast<unsigned char>(*p)] & nStop)) {
        ++p;
    }
    return p;
}

// The first byte from p on, before pEnd, that is not white space; pEnd when none.
inline const char* OrvelSkipSpaces(const unsigned char* pClasses, const char* p, const char* pEnd) {
    while (p < pEnd && (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_SPACE)) {
        ++p;
    }
    return p;
}
