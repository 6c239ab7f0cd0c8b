// SPDX-License-Identifier: MIT
// The two parts of the report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench_options.h"
#include "peer.h"

// The tables of one corpus file: every operation of every library, timed
// (repeated in this process, and first in a fresh process, with the peak
// memory) and, with --instructions, counted. Returns the number of rows that
// failed (an operation, a child, or a walk whose counts differ from OrvelTag's).
int RunCorpusRows(std::vector<std::unique_ptr<Peer>>& peers, const std::string& strPath,
                  const BenchOptions& options);

// OrvelTag on hostile inputs, each at sizes N and 2N: time and peak memory,
// and instructions, with the ratios that show whether the cost grows
// linearly. Returns the number of rows that failed, also by faster growth.
int RunHostileRows(const BenchOptions& options);
