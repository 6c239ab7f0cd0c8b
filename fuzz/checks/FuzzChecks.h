// SPDX-License-Identifier: MIT
// The properties the fuzz targets check, one function each. Each takes one
// fuzz input (first byte: options, then the markup) and returns a description
// of the first violation, or an empty string when the property holds. The
// regression test runs the same functions on the inputs kept in fuzz/regressions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A string read under the chosen code page and name comparison: a success
// leaves no report; a failure leaves a markup report whose error position
// agrees with the text; the tree read is written again without failure.
std::string OrvelCheckRead(const std::uint8_t* pData, std::size_t nSize);

// Whatever reads successfully is written, read again into the same tree and
// written again into the same bytes.
std::string OrvelCheckRoundTrip(const std::uint8_t* pData, std::size_t nSize);

// The markup read from a file in chunks of the chosen size gives the result,
// report, error position and tree that a string read of the same bytes gives.
std::string OrvelCheckFileRead(const std::uint8_t* pData, std::size_t nSize);

// A string read on several threads (cut at every offset of a short input, and
// where the pre-scan cuts it) gives the result, report, error position and
// tree of the serial read.
std::string OrvelCheckParallelRead(const std::uint8_t* pData, std::size_t nSize);
