// SPDX-License-Identifier: MIT
// The document's few calls into the parser's side of a read. The parser
// defines them (parser/OrvelReader.cpp); the document holds the parser's state
// only through a pointer to the forward-declared COrvelReader, so that no
// header of document/ or source of it includes one of parser/: the document
// sits below the parser, and the parser's steps are reached through the
// document's virtual table.
#pragma once

#include <cstddef>

class COrvelDocumentState;
class COrvelReader;

// The parser's state for the reads of state's document.
COrvelReader* OrvelNewReader(COrvelDocumentState& state);
void OrvelDeleteReader(COrvelReader* pReader) noexcept;
// As a read starts: the code page's byte classes are taken and the route chosen.
void OrvelBeginRead(COrvelReader& reader);
// As a read ends: the scratch that a deep or long input grew is given back.
void OrvelEndRead(COrvelReader& reader);
// The parallel read (parser/OrvelParallelRead.h). ReadString's: reads the n
// bytes at p (no zero byte among them) into the tree on several threads; true
// with nResult set when it did, false with the document unchanged when the
// serial read must read them.
bool OrvelReadStringInParts(COrvelDocumentState& state, const char* p, std::size_t n, int& nResult);
// FileParse's, with the file's first chunk read: true with nResult set when it
// read the whole file (on several threads or serially); false when FileParse
// reads it chunk by chunk as always.
bool OrvelReadFileInParts(COrvelDocumentState& state, int& nResult);
