/*
 * Implements the channel table's cell rules on a CVelmarDoc: what a cell shows, whether it is
 * read-only, and how frequency, tone and option edits are committed. Each commit first checks the
 * row and column, then writes through the document's setters. It returns a ChannelEditResult that
 * lists the columns it wrote, in order, plus flags that tell the view what else to refresh.
 * CommitFrequency takes a snapshot of the channel record and the priority byte before writing, so
 * "modified" is judged on the stored bytes. An empty receive frequency cascades through
 * SetOptionBit to reset the whole channel.
 */
#include "model/channel_edit.h"

#include "model/radio_image.h"
#include "model/velmar_doc.h"
#include "platform/profile.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The lengths are compared first because std::equal reads b only as far as a's length. Each char
// is cast to unsigned char before tolower, since passing a negative char value to tolower is
// undefined.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The bytes a frequency commit may change: the channel record and the
// priority-channel byte.
struct ChannelSnapshot {
    // Holds a copy of the row's whole record, so comparing two snapshots covers every byte of it,
    // not only the fields the table shows.
    std::array<std::uint8_t, RadioImage::kChannelSize> record{};
    std::uint8_t priority = 0;

    // Reads kChannelSize bytes starting at row times kChannelSize without a bounds check, so the
    // caller must already have validated the row.
    ChannelSnapshot(const CVelmarDoc& doc, int row)
    {
        const auto& bytes = doc.Image().bytes;
        std::memcpy(record.data(), &bytes[RadioImage::kChannelSize * static_cast<std::size_t>(row)], record.size());
        priority = bytes[RadioImage::kPriorityChannel];
    }
    // The defaulted comparison is equal only when every record byte and the priority byte match.
    bool operator==(const ChannelSnapshot&) const = default;
};

// Maps a table column to its option setter. Columns outside 5-11 do nothing, which is why
// SetChannelOption checks the range itself.
void SetOptionBit(CVelmarDoc& doc, int row, int column, int value)
{
    switch (column) {
    case 5: doc.SetOption5(row, value); break;
    case 6: doc.SetNarrowBand(row, value); break;
    case 7: doc.SetHighPower(row, value); break;
    case 8: doc.SetOption8(row, value); break;
    case 9: doc.SetOption9(row, value); break;
    case 10: doc.SetOption10(row, value); break;
    case 11: doc.SetOption11(row, value); break;
    default: break;
    }
}

} // namespace

int ChannelTableRows()
{
    // At most 20 characters are read. strtoll stops at the first non-digit, so "12abc" gives 12
    // and "abc" gives 0. The clamp then turns -3 into 0 and 40 into kChannelCount.
    const std::string text = GetPrivateProfileString("setup", "channel", "", 20, SettingsFile());
    return static_cast<int>(std::clamp(
        std::strtoll(text.c_str(), nullptr, 10), 0LL, static_cast<long long>(RadioImage::kChannelCount)));
}

ChannelEditResult CommitFrequency(CVelmarDoc& doc, int row, int column, const std::string& input)
{
    ChannelEditResult result;
    // Only valid rows and columns 1 or 3 are accepted. Otherwise the default result reports no
    // cells and modified false.
    if (!CVelmarDoc::IsValidChannel(row) || (column != 1 && column != 3))
        return result;
    const bool receive = column == 1;
    // Read before any write, so the simplex follow is decided by the channel as it was when the
    // edit began.
    const bool simplex = doc.IsSimplex(row);
    // Taken before writing; it is compared with a fresh snapshot at the end.
    const ChannelSnapshot before(doc, row);

    std::string text = input;
    // A non-zero side means the text lies outside the band, and the text of that band limit
    // replaces it.
    if (const int side = doc.CheckBand(text); side != 0)
        text = doc.GetBandLimitText(side);
    // Compared before storing, with letter case ignored, so a text that differs only in case does
    // not count as a change by itself.
    const bool textChanged = !EqualIgnoringCase(text, doc.GetFreqText(row, receive));

    doc.SetFreqText(row, receive, text);
    result.cells.push_back(column);

    // An empty text always turns the transmit tone off (column 4). In column 1 it also clears the
    // receive tone, the transmit frequency and the options.
    if (text.empty()) {
        doc.SetToneText(row, false, {});
        result.cells.push_back(4);
        if (receive) {
            doc.SetToneText(row, true, {});
            result.cells.push_back(2);
            doc.SetFreqText(row, false, {});
            result.cells.push_back(3);
            // The option defaults, in the table's order of writing.
            static constexpr std::array<std::pair<int, int>, 7> kDefaults = {
                {{8, 1}, {6, 0}, {7, 1}, {5, 0}, {9, 1}, {10, 1}, {11, 1}}};
            // Each default is written and its column recorded, so a full clear reports cells 1, 4,
            // 2, 3, 8, 6, 7, 5, 9, 10, 11.
            for (const auto& [optionColumn, value] : kDefaults) {
                SetOptionBit(doc, row, optionColumn, value);
                result.cells.push_back(optionColumn);
            }
            // When the cleared channel was the priority channel, priority 0 is stored and
            // priorityReset tells the view to select the list's off entry.
            if (doc.GetPriorityChannel() == row) {
                doc.SetPriorityChannel(0);
                result.priorityReset = true;
            }
        }
    } else if (receive && simplex) {
        // Copies the stored receive text, not the typed input, so the transmit side gets the value
        // after the band clamp and snapping.
        doc.SetFreqText(row, false, doc.GetFreqText(row, true));
        result.cells.push_back(3);
    }

    // Set for every accepted commit, even one that changed nothing.
    result.refreshRow = true;
    result.fillPriorityList = true;
    // Any change of the stored bytes counts, not only a changed text: clearing
    // an already empty channel may still reset options or the priority channel.
    result.modified = textChanged || !(before == ChannelSnapshot(doc, row));
    if (result.modified)
        doc.SetModifiedFlag(true);
    return result;
}

ChannelEditResult CommitTone(CVelmarDoc& doc, int row, int column, const std::string& text)
{
    ChannelEditResult result;
    if (!CVelmarDoc::IsValidChannel(row) || (column != 2 && column != 4))
        return result;
    const bool receive = column == 2;
    // Read before the receive tone is stored, so the follow depends on whether both tones matched
    // before this edit.
    const bool sameTone = doc.IsSameTone(row);

    // Judged by text alone, case ignored, against the tone as stored before this commit.
    result.modified = !EqualIgnoringCase(text, doc.GetToneText(row, receive));
    doc.SetToneText(row, receive, text);
    result.cells.push_back(column);
    // A followed transmit tone also sets invalidateRow, so column 4 is redrawn.
    if (receive && sameTone) {
        doc.SetToneText(row, false, text);
        result.cells.push_back(4);
        result.invalidateRow = true;
    }
    // Marked after storing, so the undo history records the stored tones.
    if (result.modified)
        doc.SetModifiedFlag(true);
    return result;
}

ChannelEditResult SetChannelOption(CVelmarDoc& doc, int row, int column, int value)
{
    ChannelEditResult result;
    if (!CVelmarDoc::IsValidChannel(row) || column < 5 || column > 11)
        return result;
    // The value is passed through unchecked. modified is set even when the bit already held that
    // value.
    SetOptionBit(doc, row, column, value);
    result.cells.push_back(column);
    result.modified = true;
    doc.SetModifiedFlag(true);
    return result;
}

// No row check is made here; columns outside 5-11 return 0.
int GetChannelOption(const CVelmarDoc& doc, int row, int column)
{
    switch (column) {
    case 5: return doc.GetOption5(row);
    case 6: return doc.GetNarrowBand(row);
    case 7: return doc.GetHighPower(row);
    case 8: return doc.GetOption8(row);
    case 9: return doc.GetOption9(row);
    case 10: return doc.GetOption10(row);
    case 11: return doc.GetOption11(row);
    default: return 0;
    }
}

// Columns 6 and 7 have their own word pairs. Every other column, including those outside 5-11,
// gets yes/no, with bit 1 showing "IDS_NO": OptionTextKey(8, 1) returns "IDS_NO".
const char* OptionTextKey(int column, int value)
{
    if (column == 6)
        return value ? "IDS_NARROW" : "IDS_WIDE";
    if (column == 7)
        return value ? "IDS_HIGH" : "IDS_LOW";
    return value ? "IDS_NO" : "IDS_YES";
}

std::string ChannelCellText(const CVelmarDoc& doc, int row, int column)
{
    // An empty receive frequency blanks every column, and this is checked before the column is
    // looked at.
    if (doc.IsRxEmpty(row))
        return {};
    switch (column) {
    case 1: return doc.GetFreqText(row, true);
    case 2: return doc.GetToneText(row, true);
    case 3: return doc.GetFreqText(row, false);
    case 4: return doc.IsTxEmpty(row) ? std::string() : doc.GetToneText(row, false);
    default:
        if (column >= 5 && column <= 11)
            return LoadLangString(OptionTextKey(column, GetChannelOption(doc, row, column)));
        return {};
    }
}

bool IsChannelCellReadOnly(const CVelmarDoc& doc, int row, int column)
{
    // Columns below 2 are never read-only, so a frequency can always be typed into an empty
    // channel.
    return (column >= 2 && doc.IsRxEmpty(row)) || (column == 4 && doc.IsTxEmpty(row));
}
