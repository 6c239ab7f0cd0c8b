// SPDX-License-Identifier: MIT
// The language of the tool's messages, chosen as gettext chooses it:
// LANGUAGE (a list, unless the message locale is C or POSIX), then the
// message locale: LC_ALL, LC_MESSAGES, LANG, the first that is set.
#pragma once

enum class EMessageLanguage { Japanese, English, Unset };

// Japanese where the first of the languages that the tool has (ja, en) in
// LANGUAGE is ja, or the message locale's language is ja; English for any
// other language; Unset where none of the variables is set (Windows, say).
EMessageLanguage ChosenMessageLanguage();
