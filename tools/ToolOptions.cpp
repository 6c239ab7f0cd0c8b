// SPDX-License-Identifier: MIT
#include "ToolOptions.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "CodePages.h"

namespace {
// Turns the argument vector into a CToolOptions, or prints one usage error and returns 0.
// ParseToolOptions first lets getopt_long take the options, with small parsers checking their
// values, then reads the command and its files from what is left, and CheckCombination last
// refuses options that do not suit the command. That check has to wait for the end because an
// option may stand before the command it belongs to. Help and version leave before it, so they
// need no FILE.
enum {
    // Starts above every character code, so that an option with no short form cannot be mistaken
    // for 'q', 'o', 'h' or the ':' of a missing value.
    OPT_CODE_PAGE = 256,
    OPT_NO_CASE,
    OPT_EOL,
    OPT_IN_PLACE,
    OPT_FIND,
    OPT_FORCE,
    OPT_TO,
    OPT_STRICT,
    OPT_HELP,
    OPT_VERSION,
    OPT_RAW_MESSAGES,
    OPT_THREADS,
};

// A null flag makes getopt_long return the last field, so --quiet and --output share a case with
// -q and -o. The row of zeros ends the table and must stay last. getopt_long also takes
// unambiguous beginnings of names, so a new name can make a shorter spelling ambiguous.
const option kLongOptions[] = {
    {"code-page", required_argument, nullptr, OPT_CODE_PAGE},
    {"no-case", no_argument, nullptr, OPT_NO_CASE},
    {"quiet", no_argument, nullptr, 'q'},
    {"output", required_argument, nullptr, 'o'},
    {"eol", required_argument, nullptr, OPT_EOL},
    {"in-place", no_argument, nullptr, OPT_IN_PLACE},
    {"find", required_argument, nullptr, OPT_FIND},
    {"force", no_argument, nullptr, OPT_FORCE},
    {"to", required_argument, nullptr, OPT_TO},
    {"strict", no_argument, nullptr, OPT_STRICT},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"raw-messages", no_argument, nullptr, OPT_RAW_MESSAGES},
    {"threads", required_argument, nullptr, OPT_THREADS},
    {nullptr, 0, nullptr, 0},
};

// The format must hold exactly one %s, which is why texts without an argument end in one and get
// an empty string. User text belongs in pszArgument, not in the format. The 0 returned lets a
// caller report and fail in one statement.
int UsageError(const char* pszFormat, const char* pszArgument) {
    std::fputs("orveltag: ", stderr);
    std::fprintf(stderr, pszFormat, pszArgument);
    std::fputs("\nTry 'orveltag --help'.\n", stderr);
    return 0;
}

bool ParseEndOfLine(const char* pszText, ORVEL_ENDOFLINE& eEndOfLine) {
    struct stName {
        const char* pszName;
        int nValue;
    };
    static const stName kNames[] = {
        {"crlf", ORVEL_ENDOFLINE_CRLF}, {"lf", ORVEL_ENDOFLINE_LF}, {"cr", ORVEL_ENDOFLINE_CR}, {"none", 0}};
    for (const stName& name : kNames) {
        if (std::strcmp(pszText, name.pszName) == 0) {
            eEndOfLine = static_cast<ORVEL_ENDOFLINE>(name.nValue);
            return true;
        }
    }
    return false;
}

// A thread count: 0 (one a core) to 64.
bool ParseThreads(const char* pszText, int& nThreads) {
    int n = 0;
    const char* p = pszText;
    // The loop stops once n passes 64, so n cannot overflow however many digits follow: it is at
    // most 64 * 10 + 9 = 649. "640" goes 6, 64, 640 and is refused by the range; "8x" stops at the
    // x and is refused by the end test, as is "" for having no digit.
    for (; *p >= '0' && *p <= '9' && n <= 64; ++p) {
        n = n * 10 + (*p - '0');
    }
    if (p == pszText || *p != 0 || n > 64) {
        return false;
    }
    nThreads = n;
    return true;
}

// A code page by number or by name (utf-8, shift_jis, ...).
bool ParseCodePage(const char* pszText, int& nCodePage) {
    const stCodePage* pCodePage = FindCodePage(pszText, std::strlen(pszText));
    if (pCodePage == nullptr) {
        return false;
    }
    nCodePage = pCodePage->nNumber;
    return true;
}

struct stCommandName {
    const char* pszName;
    EToolCommand eCommand;
};
// Serves both directions, name to command and back. A new command also needs a case in RunCommand.
const stCommandName kCommands[] = {{"check", EToolCommand::Check},
                                   {"format", EToolCommand::Format},
                                   {"compact", EToolCommand::Compact},
                                   {"tree", EToolCommand::Tree},
                                   {"convert", EToolCommand::Convert}};

bool ParseCommand(const char* pszText, EToolCommand& eCommand) {
    for (const stCommandName& command : kCommands) {
        if (std::strcmp(pszText, command.pszName) == 0) {
            eCommand = command.eCommand;
            return true;
        }
    }
    return false;
}

const char* CommandName(EToolCommand eCommand) {
    for (const stCommandName& command : kCommands) {
        if (command.eCommand == eCommand) {
            return command.pszName;
        }
    }
    return "";
}

// Options given that the command does not take.
int CheckCombination(const CToolOptions& options, bool bHasEndOfLine) {
    const EToolCommand eCommand = options.eCommand;
    const bool bFormats = eCommand == EToolCommand::Format || eCommand == EToolCommand::Convert;
    const bool bWrites = bFormats || eCommand == EToolCommand::Compact;
    if (options.bHasOutput && !bWrites) {
        return UsageError("-o is for format, compact and convert%s", "");
    }
    if (bHasEndOfLine && !bFormats) {
        return UsageError("--eol is for format and convert%s", "");
    }
    if (options.bInPlace && !bWrites) {
        return UsageError("--in-place is for format, compact and convert%s", "");
    }
    // True when just one side holds, so it catches both mistakes: format with --to 936, and
    // convert without --to. A target of 0 means that none was given.
    if ((options.nTargetCodePage != 0) != (eCommand == EToolCommand::Convert)) {
        return UsageError(options.nTargetCodePage != 0 ? "--to is for convert%s" : "convert needs --to CP%s",
                          "");
    }
    if (options.bInPlace && options.bHasOutput) {
        return UsageError("--in-place and -o cannot be used together%s", "");
    }
    if (options.bForce && !options.bInPlace) {
        return UsageError("--force is for --in-place%s", "");
    }
    if (options.bStrict && eCommand != EToolCommand::Check) {
        return UsageError("--strict is for check%s", "");
    }
    // With more files than one, the count test below gives the error instead.
    if (options.bInPlace && options.arrFiles.size() == 1 && options.arrFiles[0] == "-") {
        return UsageError("--in-place needs a file, not standard input%s", "");
    }
    if (options.bHasThreads && eCommand == EToolCommand::Tree) {
        return UsageError("--threads is for check, format, compact and convert%s", "");
    }
    if (options.bFind && eCommand != EToolCommand::Tree) {
        return UsageError("--find is for tree%s", "");
    }
    if (eCommand == EToolCommand::Check ? options.arrFiles.empty() : options.arrFiles.size() != 1) {
        return UsageError(
            eCommand == EToolCommand::Check ? "%s needs at least one FILE" : "%s needs one FILE",
            CommandName(eCommand));
    }
    return 1;
}
}  // namespace

int ParseToolOptions(int argc, char** argv, CToolOptions& options) {
    bool bHasEndOfLine = false;
    opterr = 0;  // the errors are reported below, in the tool's own words
    int nOption;
    // The leading colon makes a missing value come back as ':' instead of '?', which gives it its
    // own message. getopt_long by default moves the operands behind the options, so options may
    // also follow FILE, and optind ends at the first operand.
    while ((nOption = getopt_long(argc, argv, ":hqo:", kLongOptions, nullptr)) != -1) {
        switch (nOption) {
            case 'q':
                options.bQuiet = true;
                break;
            case 'o':
                options.bHasOutput = true;
                options.strOutput = optarg;
                break;
            case OPT_CODE_PAGE:
                if (!ParseCodePage(optarg, options.nCodePage)) {
                    return UsageError(
                        "--code-page takes 932, 936, 949, 950, 65001 or a name such as utf-8, not '%s'",
                        optarg);
                }
                options.bHasCodePage = true;
                break;
            case OPT_NO_CASE:
                options.bNoCase = true;
                break;
            case OPT_EOL:
                if (!ParseEndOfLine(optarg, options.eEndOfLine)) {
                    return UsageError("--eol takes crlf, lf, cr or none, not '%s'", optarg);
                }
                // The line end alone cannot tell a given default from none, and tree --eol lf must
                // still be refused.
                bHasEndOfLine = true;
                break;
            case OPT_IN_PLACE:
                options.bInPlace = true;
                break;
            case OPT_TO:
                if (!ParseCodePage(optarg, options.nTargetCodePage)) {
                    return UsageError(
                        "--to takes 932, 936, 949, 950, 65001 or a name such as utf-8, not '%s'", optarg);
                }
                break;
            case OPT_FORCE:
                options.bForce = true;
                break;
            case OPT_STRICT:
                options.bStrict = true;
                break;
            case OPT_FIND:
                options.bFind = true;
                options.strFind = optarg;
                break;
            case 'h':
            case OPT_HELP:
                options.bHelp = true;
                break;
            case OPT_VERSION:
                options.bVersion = true;
                break;
            case OPT_THREADS:
                if (!ParseThreads(optarg, options.nReadThreads)) {
                    return UsageError("--threads takes a number from 0 (one a core) to 64, not '%s'", optarg);
                }
                options.bHasThreads = true;
                break;
            case OPT_RAW_MESSAGES:
                options.bRawMessages = true;
                break;
            case ':':
                return UsageError("option '%s' needs a value", argv[optind - 1]);
            default:
                // Within a group such as -xq, optind has not moved past the word yet, so
                // argv[optind - 1] would name the word before it; optopt holds the letter itself.
                if (optopt > 0 && optopt < 128) {  // a short option
                    const char szShort[] = {'-', static_cast<char>(optopt), 0};
                    return UsageError("unknown option '%s'", szShort);
                }
                return UsageError("unknown option '%s'", argv[optind - 1]);
        }
    }
    // help [COMMAND], and COMMAND --help.
    const bool bHelpCommand = optind < argc && std::strcmp(argv[optind], "help") == 0;
    if (bHelpCommand || options.bHelp) {
        options.bHelp = true;
        // In "help tree" the command follows the word help; in "tree --help" it is the first
        // operand itself. With neither, strHelpCommand stays empty and main prints the whole
        // manual.
        const int nCommand = optind + (bHelpCommand ? 1 : 0);
        if (nCommand < argc) {
            EToolCommand eCommand;
            if (!ParseCommand(argv[nCommand], eCommand)) {
                return UsageError("unknown command '%s'", argv[nCommand]);
            }
            options.strHelpCommand = argv[nCommand];
        }
        return 1;
    }
    if (options.bVersion) {
        return 1;
    }
    if (optind >= argc) {
        return UsageError("no command given%s", "");
    }
    if (!ParseCommand(argv[optind], options.eCommand)) {
        return UsageError("unknown command '%s'", argv[optind]);
    }
    // argv[optind] is the command, so the files start one later. "format in.xml -o out" has become
    // "-o out format in.xml" by now, which leaves in.xml alone.
    options.arrFiles.assign(argv + optind + 1, argv + argc);
    return CheckCombination(options, bHasEndOfLine);
}
