// Export control: the library is built with hidden visibility, and only the
// declarations marked ORVEL_API are visible to a host.
#pragma once

#if defined(_WIN32)
#if defined(ORVELTAG_BUILDING)
#define ORVEL_API __declspec(dllexport)
#else
#define ORVEL_API __declspec(dllimport)
#endif
#else
#define ORVEL_API __attribute__((visibility("default")))
#endif
