// The text of orveltag --help: every command and option, with examples.
#pragma once

extern const char* const kToolManual;
