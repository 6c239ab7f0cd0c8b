// SPDX-License-Identifier: MIT
// Inside the scan kernels (OrvelScanKernel*.cpp): what every kernel shares,
// written without vector types so that a kernel built for any processor can
// inline it.
#pragma once

#include <cstdint>

#include "OrvelByteClass.h"
#include "OrvelScanKernel.h"

// GCC and Clang on x86 build each vector kernel for its processor by target
// attributes and tell at run time which ones the processor has.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define ORVEL_TARGET_KERNELS 1
#else
#define ORVEL_TARGET_KERNELS 0
#endif

// The vector constants the kernels compare with, tied to the byte classes.
static_assert(OrvelMarkupClass(' ') == ORVEL_BC_SPACE && OrvelMarkupClass('\t') == ORVEL_BC_SPACE &&
                  OrvelMarkupClass('\r') == ORVEL_BC_SPACE && OrvelMarkupClass('\n') == ORVEL_BC_SPACE,
              "the kernels' white space is the class's");
static_assert(OrvelMarkupClass('=') == ORVEL_BC_EQ, "the kernels' = is the class's");
static_assert(OrvelMarkupClass('\'') == ORVEL_BC_QUOTE && OrvelMarkupClass('"') == ORVEL_BC_QUOTE,
              "the kernels' quotes are the class's");
// "<" and ">" are found as the bytes that are ">" with bit 1 set: no other byte is.
static_assert(OrvelMarkupClass('<') == ORVEL_BC_LT && OrvelMarkupClass('>') == ORVEL_BC_GT &&
                  ('<' | 2) == '>' && ('>' | 2) == '>',
              "the kernels' < and > are the class's");

// Lead bytes are 0x81 or more in every code page: a byte below 0x81 before a
// delimiter ends a character, so the delimiter is one of its own.
constexpr unsigned char kOrvelLowestLead = 0x81;

// One block of nWidth bytes at p (a character boundary), with the bits of its
// "<" and ">" in nLtGt and of its bytes above 0x7F in nHigh: the first of them
// that is a character of its own, or null with p moved to the next boundary
// (or, where a character would run on past pEnd, its lead byte returned).
inline const char* OrvelTakeLtGt(const unsigned char* pClasses, const char*& p, const char* pEnd,
                                 std::uint32_t nLtGt, std::uint32_t nHigh, int nWidth) {
    for (; nLtGt != 0; nLtGt &= nLtGt - 1) {
        const char* q = p + OrvelLowestBit(nLtGt);
        // The walk of lead bytes is needed only after a byte of 0x81 or more.
        if (q == p || static_cast<unsigned char>(q[-1]) < kOrvelLowestLead ||
            (OrvelLeadRunBefore(pClasses, p, q) & 1) == 0) {
            return q;
        }
    }
    const char* pNext = p + nWidth;
    if ((nHigh >> (nWidth - 1)) != 0 && (OrvelLeadRunBefore(pClasses, p, pNext) & 1) != 0) {
        if (pEnd - pNext < 1) {
            return pNext - 1;  // a lead byte, the last before pEnd
        }
        ++pNext;  // its second byte
    }
    p = pNext;
    return nullptr;
}

// The scan of the bytes left after the blocks, one character at a time.
inline const char* OrvelFindLtGtScalar(const unsigned char* pClasses, const char* p, const char* pEnd) {
    while (p < pEnd) {
        const unsigned c = pClasses[static_cast<unsigned char>(*p)];
        if (!(c & (ORVEL_BC_LT | ORVEL_BC_GT | ORVEL_BC_LEAD))) {
            ++p;
        } else if ((c & (ORVEL_BC_LT | ORVEL_BC_GT)) || pEnd - p < 2) {
            return p;
        } else {
            p += 2;
        }
    }
    return p;
}

// The AVX2 kernel where this build has one and the processor can run it, else null.
const OrvelScanKernel* OrvelAvx2Kernel();
