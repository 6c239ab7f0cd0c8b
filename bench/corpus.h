// SPDX-License-Identifier: MIT
// Benchmark corpora. Each kind is generated from a fixed seed, so one kind and
// one size always give the same bytes on every machine.
#pragma once

#include <cstddef>
#include <string>

enum class CorpusKind {
    kRecords,         // records a few levels deep, 1-4 attributes a tag, short text with entities
    kRecordsSjis,     // the same records with Shift_JIS text, names and attribute values
    kLongText,        // documents whose bodies are values of 4 KB to 128 KB
    kManyAttributes,  // rows of 24 to 64 attributes each
    kDeep,            // chains of 32 to 96 nested elements, one attribute each, not indented
};

// Parses a kind's name ("records", "records-sjis", "longtext", "manyattr", "deep").
bool ParseCorpusKind(const char* pszName, CorpusKind& eKind);
const char* CorpusKindName(CorpusKind eKind);

// The markup of that kind, indented with four spaces a level (deep: not
// indented, one tag a line): whole records
// until nTargetBytes are reached, so at most one record more than asked.
std::string MakeCorpus(CorpusKind eKind, std::size_t nTargetBytes);
