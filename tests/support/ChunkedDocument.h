// SPDX-License-Identifier: MIT
// A document that reads its files in chunks of at most a given number of bytes,
// so that tests can put chunk boundaries anywhere in the input. The product
// always asks for READ_CHUNK_SIZE bytes. It replaces only ReadFileData, so it
// keeps the document's own read and write routes.
#pragma once

#include <algorithm>

#include "OrvelDocument1.h"

class ChunkedDocument : public COrvelDocument1 {
public:
    explicit ChunkedDocument(int nChunkSize) : m_nChunkSize(nChunkSize) {
        KeepOwnSteps(OWN_READ_STEPS | OWN_WRITE_STEPS);
    }

protected:
    int ReadFileData(int nSize) override {
        return COrvelDocument1::ReadFileData(std::min(nSize, m_nChunkSize));
    }

private:
    int m_nChunkSize;
};
