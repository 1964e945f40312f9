#pragma once
// velmar-cli write with --ports or --each: one data file into several radios
// at once, or into one radio after another, through FleetWriter. Progress per
// port goes to standard error (a refreshing display on a terminal, plain lines
// otherwise), a result line per radio and a summary to standard output, one
// CSV line per radio to the --log file. Docs: docs/fleet-writing.md.

#include <string>
#include <vector>

struct CliContext;

// Whether the arguments of write ask for a fleet write (any of its options).
bool IsCliFleetWrite(const std::vector<std::string>& args);

// Runs write with the fleet options; the exit code.
int RunCliFleetWrite(CliContext& context);
