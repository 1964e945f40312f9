/*
 * Turns one finished fleet radio into a CSV log line and appends it to the log. FleetLogLine joins
 * eight fields in header order, each passed through CsvField, and AppendFleetLog hands that line
 * and the header to AppendToFile. The result word and the identification text come from
 * FleetLogResult and FleetIdentificationText, which read only the record.
 */
#include "radio/fleet_log.h"

#include "model/csv_text.h"

#include <cstdio>
#include <ctime>

const std::string& FleetLogHeader()
{
    static const std::string header = "time,port,device,radio,identification,ptt_id,result,seconds\r\n";
    return header;
}

const char* FleetLogResult(const FleetRadio& radio)
{
    switch (radio.outcome) {
    case FleetOutcome::Written:
        // Written is the one outcome split by the verified flag. Cancelled is logged as
        // "incomplete", because the radio holds part of the image.
        return radio.verified ? "verified" : "written";
    case FleetOutcome::PortUnusable:
        return "port unusable";
    case FleetOutcome::NoRadio:
        return "no radio";
    case FleetOutcome::NoIdentification:
        return "no identification";
    case FleetOutcome::TypeError:
        return "identification incomplete";
    case FleetOutcome::Streaming:
        return "port streaming";
    case FleetOutcome::WriteFailed:
        return "write failed";
    case FleetOutcome::Cancelled:
        return "incomplete";
    case FleetOutcome::NotVerified:
        return "written, not verified";
    case FleetOutcome::VerifyFailed:
        return "written, read-back failed";
    case FleetOutcome::VerifyDiffers:
        return "differs";
    case FleetOutcome::VerifyNotAllRead:
        return "written, not all read back";
    case FleetOutcome::NoCodeLeft:
        return "no ptt-id code left";
    }
    // Reached only by a value outside the named cases.
    return "?";
}

std::string FleetIdentificationText(const FleetRadio& radio)
{
    // An unidentified radio gets an empty column, not eight zero bytes.
    if (!radio.identified)
        return {};
    std::string text;
    for (const std::uint8_t byte : radio.identification) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        // A space goes before every byte but the first, so eight bytes give 23 characters.
        if (!text.empty())
            text += ' ';
        text += hex;
    }
    return text;
}

std::string FleetLogLine(const FleetRadio& radio)
{
    // endedAt holds wall-clock seconds from std::time, set by FleetWriter::Report.
    const std::time_t when = static_cast<std::time_t>(radio.endedAt);
    std::tm local {};
    ::localtime_r(&when, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    char seconds[32];
    // One decimal, as in the window text: 12.34 s is written as "12.3".
    std::snprintf(seconds, sizeof seconds, "%.1f", radio.seconds);
    std::string line;
    for (const std::string& field : { std::string(time), "COM" + std::to_string(radio.port), radio.device,
             std::to_string(radio.number), FleetIdentificationText(radio), radio.pttId,
             std::string(FleetLogResult(radio)), std::string(seconds) }) {
        if (!line.empty())
            line += ',';
        line += CsvField(field);
    }
    return line + "\r\n";
}

bool AppendFleetLog(const std::string& path, const FleetRadio& radio, FileError* error)
{
    // A number of 0 or less means no radio was counted, as with PortUnusable, NoRadio or Streaming
    // records. It returns true without touching the file.
    if (radio.number <= 0)
        return true;
    return AppendToFile(path, FleetLogLine(radio), FleetLogHeader(), error);
}
