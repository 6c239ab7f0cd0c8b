// SPDX-License-Identifier: MIT
// The encoding that a document's XML declaration names: the value of
// encoding="..." in a <?xml ...?> at its start (after white space).
#pragma once

#include <cstddef>
#include <string>

// The encoding named by the declaration at the start of the text: true with
// strName set; false when the text opens with no declaration or one without
// an encoding.
bool FindDeclaredEncoding(const char* pData, std::size_t nLength, std::string& strName);

// The same for the first bytes of an input (a file looked at again, or the
// bytes held of a pipe); false also when they cannot be read.
struct CInputFile;
bool FindDeclaredEncodingOfInput(const CInputFile& file, std::string& strName);
