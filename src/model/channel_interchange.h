#pragma once
// The channel list layout that radio programmers and repeater directories
// exchange: a header beginning "Location,Name,Frequency,Duplex,Offset,Tone,
// rToneFreq,cToneFreq,DtcsCode,DtcsPolarity", one row per memory. Import
// turns each row into the table's cell texts and applies them through the
// table's commit rules like the table's own CSV (channel_csv.h), which
// recognises the layout by its header. Format: docs/csv.md.
// Qt-free; user-interface thread.

#include "model/channel_csv.h"
#include "model/csv_text.h"

#include <string>
#include <vector>

class CVelmarDoc;

// The header the export writes.
extern const char* const kInterchangeColumns[21];

// Every channel 1..rows in use (rows clamped to 0-16), one row each, comma
// separated, CR LF line ends: the transmit frequency as + or - Offset when the
// two frequencies differ by up to 70 MHz, as split beyond, and the tone mode
// that gives back both tones.
std::string ExportChannelsInterchange(const CVelmarDoc& doc, int rows);

// Whether a header row is of this layout (its first ten names, in any letter case).
bool IsInterchangeHeader(const std::vector<std::string>& header);

// Applies the records (header first) to a copy of doc's image into result,
// all or nothing, as PrepareChannelsCsvImport does. Channels 1..rows.
void ImportInterchangeLayout(
    const CVelmarDoc& doc, const std::vector<CsvRecord>& records, int rows, ChannelCsvImport& result);
