#pragma once
// The record of a fleet write: one CSV line per radio, appended as each radio
// ends, so that the file holds every radio done before a crash or a power
// cut. Columns: time, port, device, radio, identification, ptt_id, result,
// seconds (docs/fleet-writing.md). Qt-free; any thread.

#include "platform/atomic_file.h"
#include "radio/fleet_writer.h"

#include <string>

// The header line written first into a new or empty log, CR LF at its end.
const std::string& FleetLogHeader();

// The line of one radio, CR LF at its end; the time in local time.
std::string FleetLogLine(const FleetRadio& radio);

// The result column: a fixed English word for each outcome ("written",
// "verified", "write failed", ...), the same in every language, so that logs
// of several days and crews can be put together.
const char* FleetLogResult(const FleetRadio& radio);

// The identification as hexadecimal bytes, "56 4C 4D 2D 52 31 36 01"; empty
// when the radio gave none.
std::string FleetIdentificationText(const FleetRadio& radio);

// Appends the radio's line to the log at path by the file rules of
// AppendToFile; radios without a number (a port that failed before any radio
// answered) have no line and succeed at once.
bool AppendFleetLog(const std::string& path, const FleetRadio& radio, FileError* error = nullptr);
