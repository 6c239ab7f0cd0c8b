// SPDX-License-Identifier: MIT
#include "MessageLanguage.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Picks the message language from environment variables. An empty variable counts as unset, so the
// search goes on to the next name. The locale is settled before LANGUAGE is read, because a C or
// POSIX locale overrides that list.
const char* Variable(const char* pszName) {
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr && *pszValue != 0 ? pszValue : nullptr;
}

// The language part of a locale or LANGUAGE entry: "ja" of "ja_JP.UTF-8".
std::string LanguageOf(const char* p, std::size_t nLength) {
    std::size_t n = 0;
    while (n < nLength && p[n] != '_' && p[n] != '.' && p[n] != '@' && p[n] != '-') {
        ++n;
    }
    return std::string(p, n);
}
}  // namespace

EMessageLanguage ChosenMessageLanguage() {
    const char* pszLocale = Variable("LC_ALL");
    if (pszLocale == nullptr) {
        pszLocale = Variable("LC_MESSAGES");
    }
    if (pszLocale == nullptr) {
        pszLocale = Variable("LANG");
    }
    // Compares the whole value: "C.UTF-8" does not match, so LANGUAGE is still read for it.
    if (pszLocale != nullptr && (std::strcmp(pszLocale, "C") == 0 || std::strcmp(pszLocale, "POSIX") == 0)) {
        return EMessageLanguage::English;
    }
    if (const char* pszList = Variable("LANGUAGE")) {
        for (const char* p = pszList; *p != 0;) {
            const std::size_t nLength = std::strcspn(p, ":");
            const std::string strLanguage = LanguageOf(p, nLength);
            if (strLanguage == "ja") {
                return EMessageLanguage::Japanese;
            }
            if (strLanguage == "en") {
                return EMessageLanguage::English;
            }
            // Skips the colon only if there is one, so p stops at the terminating null. In
            // "fr::ja", "fr" and the empty entry are passed over and "ja" decides.
            p += nLength + (p[nLength] == ':' ? 1 : 0);
        }
    }
    if (pszLocale == nullptr) {
        return EMessageLanguage::Unset;
    }
    const std::string strLanguage = LanguageOf(pszLocale, std::strlen(pszLocale));
    return strLanguage == "ja" ? EMessageLanguage::Japanese : EMessageLanguage::English;
}
