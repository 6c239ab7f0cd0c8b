// SPDX-License-Identifier: MIT
// One library under benchmark: OrvelTag or one of the XML parsers it is
// compared with. Each holds at most one parsed document at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What a walk of the whole tree saw: elements and attributes (which every
// library must agree on for the same input) and the bytes of the texts read.
struct WalkCount {
    long long nElements = 0;
    long long nAttributes = 0;
    long long nTextBytes = 0;
};

class Peer {
public:
    virtual ~Peer() = default;
    virtual const char* Name() const = 0;

    // Replaces the document held, with all the memory the library keeps for
    // it, by a new empty one. Runs untimed before every read.
    virtual void Reset() = 0;
    // Reads nSize bytes of markup (zero-terminated at pData[nSize]). False on failure.
    virtual bool ReadString(const char* pData, std::size_t nSize) = 0;
    virtual bool ReadFile(const char* pszPath) = 0;
    // Visits every element: its name, every attribute's name and value, its value.
    virtual bool Walk(WalkCount& count) = 0;
    // Serializes the document into memory, as compact as the library writes it; nBytes is the size.
    virtual bool WriteString(std::size_t& nBytes) = 0;
    // Writes the document to a file, indented the library's way.
    virtual bool WriteFile(const char* pszPath) = 0;
    // The 1-based line where the last read failed; false when the library does not tell.
    virtual bool LastErrorLine(long long& nLine) {
        (void)nLine;
        return false;
    }
};

std::unique_ptr<Peer> MakeOrvelTagPeer();
// OrvelTag first (with bThreads, then OrvelTag reading with 2, 4 and 8
// threads), then every peer library that this build found.
std::vector<std::unique_ptr<Peer>> MakePeers(bool bThreads);
// The library of that name, or null when this build lacks it.
std::unique_ptr<Peer> MakePeer(const std::string& strName);
