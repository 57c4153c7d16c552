#pragma once
// quellon-cli stats: what the events a query shows add up to (first and last
// time stamp, events per priority, address, task and event code, and a
// histogram over time), counted in the walk that finds them; as a text on
// standard output, or as JSON Lines with --jsonl.
#include "cli/cli_command.h"

CCliCommand AddStatsCommand(CLI::App& program);
