// SPDX-License-Identifier: MIT
// Export control: the library is built with hidden visibility, and only the
// declarations marked ORVEL_API are visible to a host. A static library
// (ORVELTAG_STATIC, set for the library and for every consumer by its CMake
// package and its .pc file) marks nothing: there is no module boundary.
#pragma once

// Every header of the library needs C++17; an older language mode says so here
// first, instead of failing deep inside a template.
#if (defined(_MSVC_LANG) && _MSVC_LANG < 201703L) || (!defined(_MSVC_LANG) && __cplusplus < 201703L)
#error "OrvelTag needs C++17 or later (-std=c++17)"
#endif

#if defined(ORVELTAG_STATIC)
#define ORVEL_API
#elif defined(_WIN32)
#if defined(ORVELTAG_BUILDING)
#define ORVEL_API __declspec(dllexport)
#else
#define ORVEL_API __declspec(dllimport)
#endif
#else
#define ORVEL_API __attribute__((visibility("default")))
#endif
