// The tags whose written markup would not read back as the same tag. The
// writer writes names as stored and values trimmed; two such texts cannot be
// carried by the markup:
// - under a double-byte code page, a name or value whose last byte is a lead
//   byte without its second byte (trimming takes away a space byte that was
//   the second byte of a character): the lead byte then takes the "=", quote
//   or "<" written after it as its own second byte;
// - an element without attributes whose name ends in a "/" of its own,
//   written with text or children: its start tag "<a/>" reads as an empty tag.
// Found in the tree itself, one walk, nothing read again.
#pragma once

#include <OrvelTagDocument.h>

#include <string>

struct stReadBackFinding {
    long long nCount = 0;
    std::string strFirstName;      // the first such tag's name, as stored
    const char* pszWhy = nullptr;  // why it would not read back
};

// Walks every tag below root, in the code page set for the process.
stReadBackFinding FindUnreadableWrites(COrvelTag1& root);
