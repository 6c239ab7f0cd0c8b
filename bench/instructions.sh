#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions per MB of every operation of OrvelTag and its peers, counted by
# cachegrind: bench/run.sh --instructions. Arguments as bench/run.sh takes them.
exec "$(dirname "$0")/run.sh" --instructions "$@"
