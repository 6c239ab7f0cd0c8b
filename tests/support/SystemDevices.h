// SPDX-License-Identifier: MIT
// The system's devices that tests write to: one that takes every byte, and
// one whose every write fails for want of space (POSIX only).
#pragma once

#if defined(_WIN32)
constexpr const char* kNullDevice = "NUL";
constexpr const char* kFullDevice = nullptr;
constexpr const char* kNoFullDevice =
    "Windows has no device that is always full (/dev/full); a failing write is covered by fault injection";
#else
constexpr const char* kNullDevice = "/dev/null";
constexpr const char* kFullDevice = "/dev/full";
constexpr const char* kNoFullDevice = "";
#endif
