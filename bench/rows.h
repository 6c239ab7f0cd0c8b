// The two parts of the report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench_options.h"
#include "peer.h"

// One table for one corpus file: the memchr and memcpy limits, then every
// operation of every library with MB/s, peak memory and the ratio to the
// fastest peer; then how far each ReadString is from one memchr pass.
// Returns the number of rows that failed (an operation, its memory child, or
// a walk whose counts differ from OrvelTag's).
int RunCorpusRows(std::vector<std::unique_ptr<Peer>>& peers, const std::string& strPath,
                  const BenchOptions& options);

// OrvelTag on hostile inputs, each at sizes N and 2N, with the ratios of time
// and peak memory that show whether the cost grows linearly. Returns the
// number of runs that failed.
int RunHostileRows(const BenchOptions& options);
