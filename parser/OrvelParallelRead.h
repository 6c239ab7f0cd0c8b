// SPDX-License-Identifier: MIT
// The parallel read: a large input read on several threads, with the tree,
// the indices and the result a serial read gives.
//
// A pre-scan (OrvelSplitScan.h) cuts the input at start tags, and notes the
// elements open at each cut. Each part is read on a thread of its own, by the
// in-place route, into a store of its own, from its cut with those elements
// open; the reader stops where the part ends. A part's read is taken only when
// the part before it ended exactly so: inside the content of the same open
// elements, byte for byte the same names, with none of their text read yet.
// Then a serial read would go on from the cut in the same state, so every part
// reads what the serial read would, and the stores are joined
// (COrvelTagMerge). On any failure or doubt (a markup error in any part, a
// cut the reader saw otherwise, no memory), the parts are thrown away and the
// input is read serially from its start: the report of a failed read is
// therefore always the serial read's.
//
// Threads belong to the read: each is joined before the read returns. Where a
// thread cannot be made, its part is read on the caller's thread. Only the
// document's own read steps run on them; a read by a host's steps, or of an
// input below kOrvelParallelMinBytes, is serial, and so is a recorded read or
// one without tree. The document reaches it through OrvelParserCalls.h.
#pragma once

#include <cstddef>

class COrvelDocument1;
class COrvelDocumentState;
class COrvelTagData1;

// Inputs of fewer bytes are read serially; no part is made smaller than kOrvelParallelPartBytes.
enum : std::size_t { kOrvelParallelMinBytes = 8u << 20, kOrvelParallelPartBytes = 1u << 20 };

class COrvelParallelRead {
public:
    // ReadString's: reads the n bytes at p (no zero byte among them) into the
    // document's tree on several threads. True with nResult set when it did;
    // false, with the document unchanged, when the serial read must read them.
    static bool ReadString(COrvelDocumentState& state, const char* p, std::size_t n, int& nResult);
    // FileParse's, with the file's first chunk read: when the document's setting
    // asks for threads and the file is larger than that chunk, reads the whole
    // file through ReadFileData (its requests and their order unchanged) into
    // one block and reads that, on several threads or serially. True with
    // nResult set when it did; false when FileParse reads the file as always.
    static bool ReadFile(COrvelDocumentState& state, int& nResult);

#if defined(ORVELTAG_FAULT_INJECTION)
    // Test builds only: the document's tree, for tests of the tags' positions.
    static COrvelTagData1* TreeOf(COrvelDocument1& doc);
#endif

private:
    // The number of threads that a read of n bytes into state's document takes; 1 for a serial read.
    static int ThreadsFor(COrvelDocumentState& state, std::size_t n);
    // The parallel read itself, in nThreads parts at most.
    static bool ReadInParts(COrvelDocumentState& state, const char* p, std::size_t n, int nThreads);
};

#if defined(ORVELTAG_FAULT_INJECTION)
// Test builds only: every read from now on takes nThreads threads (0: each
// document's setting again) and cuts inputs of any size.
// Returns the number forced before.
int OrvelForceReadThreads(int nThreads) noexcept;
// The number of reads so far whose parts were taken (not read again serially).
long OrvelParallelReadsTaken() noexcept;
#endif
