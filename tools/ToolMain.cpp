// orveltag: checks, reformats and outlines tag documents.
#include <OrvelTagDocument.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <new>

#include "OutputFiles.h"
#include "TerminalText.h"
#include "ToolCommands.h"
#include "ToolManual.h"
#include "ToolOptions.h"

namespace {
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
    std::setlocale(LC_ALL, "");
    // A write beyond the file size limit fails with EFBIG and is reported,
    // instead of ending the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    InstallTempFileCleanup();

    CToolOptions options;
    if (!ParseToolOptions(argc, argv, options)) {
        return 2;
    }
    if (options.bHelp) {
        std::fputs(kToolManual, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (options.bVersion) {
        std::printf("orveltag %s\n", ORVELTAG_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    OrvelSetCodePage(options.nCodePage);
    const CTerminalText text(options.nCodePage);
    const CToolContext context{options, text};
    int nStatus;
    try {
        nStatus = RunCommand(context);
    } catch (CMemoryException* e) {
        e->Delete();
        nStatus = OutOfMemory(options);
    } catch (const std::bad_alloc&) {
        nStatus = OutOfMemory(options);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (!options.bQuiet) {
            std::fputs("orveltag: cannot write to standard output\n", stderr);
        }
        return 2;
    }
    return nStatus;
}
