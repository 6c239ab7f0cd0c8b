// SPDX-License-Identifier: MIT
// orveltag: checks, reformats and outlines tag documents.
#include <OrvelTagDocument.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "OutputFiles.h"
#include "ReplacementFile.h"
#include "TerminalText.h"
#include "ToolCommands.h"
#include "ToolDocument.h"
#include "ToolManual.h"
#include "ToolOptions.h"

namespace {
// Turns the command line into one command run and one exit status. main settles descriptors,
// locale and temporary-file cleanup first, then parses the arguments, sets the code page and
// builds the context that RunCommand hands to the command's function. Help and version text goes
// straight to the descriptor and runs no command. Commands may leave output in stdio's buffer, so
// main flushes it last, and a failure there overrides the command's own status.
int RunCommand(const CToolContext& context) {
    switch (context.options.eCommand) {
        case EToolCommand::Check:
            return RunCheck(context);
        case EToolCommand::Format:
            return RunFormat(context);
        case EToolCommand::Compact:
            return RunCompact(context);
        case EToolCommand::Tree:
            return RunTree(context);
        case EToolCommand::Convert:
            return RunConvert(context);
        case EToolCommand::None:
            break;
    }
    return 2;
}

int OutOfMemory(const CToolOptions& options) {
    if (!options.bQuiet) {
        std::fputs("orveltag: out of memory\n", stderr);
    }
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    PrepareStandardDescriptors();
    std::setlocale(LC_ALL, "");
#ifdef LC_MESSAGES
    // The system's reasons (strerror) in English, as the tool's own words
    // around them are; the library's reports follow the user's language.
    std::setlocale(LC_MESSAGES, "C");
#endif
    ReportOversizedWrites();
    InstallTempFileCleanup();

    std::vector<std::string> arrArguments;
    int nBad = 0;
    if (!CommandLineArguments(argc, argv, arrArguments, nBad)) {
        std::fprintf(stderr, "orveltag: argument %d has characters the terminal's code page cannot hold\n",
                     nBad);
        return 2;
    }
    std::vector<char*> arrArgv;
    // arrArgv points into the strings of arrArguments, so that vector must not grow or change
    // while arrArgv is in use. ParseToolOptions gets the count without the closing null pointer.
    for (std::string& strArgument : arrArguments) {
        arrArgv.push_back(&strArgument[0]);
    }
    arrArgv.push_back(nullptr);
    CToolOptions options;
    if (!ParseToolOptions(static_cast<int>(arrArguments.size()), arrArgv.data(), options)) {
        return 2;
    }
    OrvelSetCodePage(options.nCodePage);
    const CTerminalText text(options.nCodePage);
    const CToolContext context{options, text, options.nCodePage};
    int nStatus = 0;
    if (options.bHelp || options.bVersion) {
        // Help wins when both are asked for: orveltag --version --help prints the manual.
        const std::string strText = !options.bHelp ? std::string("orveltag ") + ORVELTAG_VERSION_STRING +
                                                         " (library " + OrvelTagVersion() + ")\n"
                                    : options.strHelpCommand.empty() ? std::string(kToolManual)
                                                                     : CommandManual(options.strHelpCommand);
        if (!WriteAll(kStandardOutput, strText.data(), strText.size(), nullptr)) {
            return ReportWriteFailure(context, "standard output", errno);
        }
    } else {
        try {
            nStatus = RunCommand(context);
        } catch (CMemoryException* e) {
            // The exception comes as a pointer that its catcher must give back. Running on from
            // here still flushes what the command had printed.
            e->Delete();
            nStatus = OutOfMemory(options);
        } catch (const std::bad_alloc&) {
            nStatus = OutOfMemory(options);
        }
    }
    // What the commands printed through stdio; a failure there is told as
    // every failed write is (with a generic reason where stdio dropped it).
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // 2 replaces even a status of 0 or 1, since lost output outweighs the command's own
        // result.
        return ReportWriteFailure(context, "standard output", errno != 0 ? errno : EIO);
    }
    return nStatus;
}
