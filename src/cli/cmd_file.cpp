// velmar-cli commands on data files: new, show and set.

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/cli_text.h"
#include "model/channel_csv.h"
#include "model/channel_edit.h"
#include "model/velmar_doc.h"
#include "platform/profile.h"
#include "shell/lang_string.h"
#include "shell/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// ---- new ------------------------------------------------------------------

int RunNew(CliContext& context)
{
    std::string output;
    int model = 0;
    const auto& args = context.args;
    // Options may come in any order. A later -o or --model overrides an earlier one, and any other
    // argument is refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "-o" || arg == "--output") && i + 1 < args.size()) {
            output = args[++i];
        } else if (arg == "--model" && i + 1 < args.size()) {
            const auto number = ParseCliNumber(args[++i]);
            // Only the top of the 0-15 range is checked here. Whether the entry exists is checked
            // after the settings are prepared.
            if (!number || *number > 15) {
                CliError(context.err,
                    CliText("IDS_CLI_MODEL_OPTION", "--model takes a catalogue entry 0-15, not \"%s\"",
                        { args[i] }));
                return kExitUsage;
            }
            model = *number;
        } else {
            CliError(context.err, CliUnexpectedArgument("new", arg));
            return kExitUsage;
        }
    }
    if (output.empty()) {
        CliError(context.err, CliMissingOutput("new", "-o FILE.dig"));
        return kExitUsage;
    }
    // The settings file must be prepared before the catalogue size can be read.
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    // The catalogue ends at its first missing entry; one past a gap is
    // invisible to the rest of the program, so it is out of range too.
    if (model != 0 && model >= CVelmarDoc::GetCatalogueSize()) {
        CliError(context.err,
            CliText("IDS_CLI_NO_MODEL", "the settings file has no catalogue entry %d", { model }));
        return kExitUsage;
    }

    CVelmarDoc doc;
    // Model 0 keeps the image exactly as OnNewDocument builds it.
    doc.OnNewDocument();
    if (model != 0) {
        // As a change of the frequency range: a reset image for the new model.
        doc.DeleteContents();
        // Runs after DeleteContents, so the image is set up for the chosen catalogue entry.
        doc.SelectModel(model);
    }
    return SaveCliDocument(doc, output, context.err) ? kExitOk : kExitFailure;
}

// ---- radio-wide settings, shared by show and set ----------------------------

std::string ListEntry(const char* section, int index)
{
    // The list is loaded again on every call. An index outside it gives an empty string, which
    // show then leaves out.
    const std::vector<std::string> entries = LoadLangList(section);
    return index >= 0 && static_cast<std::size_t>(index) < entries.size()
        ? entries[static_cast<std::size_t>(index)]
        : std::string();
}

std::string OffOr(int value, const std::string& text)
{
    // 0 shows as Off in every field that uses this. Any other value shows text.
    return value == 0 ? CliText("IDS_OFF", "Off") : text;
}

// One radio-wide setting: the name used by show and set, the inclusive range set accepts, and
// member-function pointers that read and write it on a CVelmarDoc.
struct SettingField
{
    const char* name;
    int min;
    int max;
    int (CVelmarDoc::*get)() const;
    void (CVelmarDoc::*set)(int);
    // The text the settings panel shows for a value; empty when it shows the number.
    std::function<std::string(int)> shown;
};

const std::vector<SettingField>& SettingFields()
{
    // Built once, on first use. The order here is the order show prints. txTimeout shows 30 times
    // its value, so 4 shows as 120. voxDelay shows (v+1)*5 tenths, so 2 shows as 1.5 and 6 as 3.5.
    static const std::vector<SettingField> fields = {
        { "squelchLevel", 0, 9, &CVelmarDoc::GetSquelchLevel, &CVelmarDoc::SetSquelchLevel, {} },
        { "txTimeout", 0, 10, &CVelmarDoc::GetTxTimeout, &CVelmarDoc::SetTxTimeout,
            [](int v) { return OffOr(v, std::to_string(30 * v)); } },
        { "voxLevel", 0, 9, &CVelmarDoc::GetVoxLevel, &CVelmarDoc::SetVoxLevel,
            [](int v) { return OffOr(v, std::to_string(v)); } },
        { "voxDelay", 0, 6, &CVelmarDoc::GetVoxDelay, &CVelmarDoc::SetVoxDelay,
            [](int v) { return std::to_string((v + 1) * 5 / 10) + "." + std::to_string((v + 1) * 5 % 10); } },
        { "sideKey1", 0, 15, &CVelmarDoc::GetSideKey1, &CVelmarDoc::SetSideKey1,
            [](int v) { return ListEntry("MonitorKey", v); } },
        { "sideKey2", 0, 15, &CVelmarDoc::GetSideKey2, &CVelmarDoc::SetSideKey2,
            [](int v) { return ListEntry("MonitorKey", v); } },
        { "sideKey1Long", 0, 15, &CVelmarDoc::GetSideKey1Long, &CVelmarDoc::SetSideKey1Long,
            [](int v) { return ListEntry("MonitorKey", v); } },
        { "sideKey2Long", 0, 15, &CVelmarDoc::GetSideKey2Long, &CVelmarDoc::SetSideKey2Long,
            [](int v) { return ListEntry("MonitorKey", v); } },
        { "voiceAnnunciation", 0, 2, &CVelmarDoc::GetVoiceAnnunciation, &CVelmarDoc::SetVoiceAnnunciation,
            [](int v) { return ListEntry("VoiceAnnunciation", v); } },
        { "pttId", 0, 3, &CVelmarDoc::GetPttId, &CVelmarDoc::SetPttId,
            [](int v) { return ListEntry("PttId", v); } },
        { "scanMode", 0, 1, &CVelmarDoc::GetScanMode, &CVelmarDoc::SetScanMode,
            [](int v) { return ListEntry("ScanMode", v); } },
        { "beep", 0, 1, &CVelmarDoc::GetBeep, &CVelmarDoc::SetBeep, {} },
        { "batterySave", 0, 1, &CVelmarDoc::GetBatterySave, &CVelmarDoc::SetBatterySave, {} },
        { "priorityChannel", 0, 16, &CVelmarDoc::GetPriorityChannel, &CVelmarDoc::SetPriorityChannel,
            [](int v) { return OffOr(v, std::to_string(v)); } },
    };
    return fields;
}

const SettingField* FindSettingField(const std::string& name)
{
    // Linear search by exact, case-sensitive name. The pointer returned is into the static table
    // and stays valid for the program's life.
    for (const SettingField& field : SettingFields())
        if (name == field.name)
            return &field;
    return nullptr;
}

// The number of channel rows the table shows: [setup] channel, at most the 16
// channels the image holds.
int ChannelRows()
{
    // Reads at most 20 characters. A missing key gives an empty string, which parses as 0 rows.
    // After clamping, "24" gives 16 and "-3" gives 0.
    const std::string text = GetPrivateProfileString("setup", "channel", "", 20, SettingsFile());
    // strtoll saturates where atoi would overflow on a long digit string.
    return static_cast<int>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), 0LL, 16LL));
}

// ---- show -------------------------------------------------------------------

int RunShow(CliContext& context)
{
    CVelmarDoc doc;
    if (const int code = LoadCliSingleDocument(context, "show", doc); code != kExitOk)
        return code;

    std::ostream& out = context.out;
    // The model's text comes from [ModelInfo] FreqN of the settings file and is printed only when
    // present.
    const int model = doc.GetModelIndex();
    const std::string modelText
        = GetPrivateProfileString("ModelInfo", "Freq" + std::to_string(model), "", 260, SettingsFile());
    out << CliText("IDS_CLI_SHOW_MODEL", "model: %d", { model });
    if (!modelText.empty())
        out << " (" << modelText << ")";
    out << '\n'
        << CliText(
               "IDS_CLI_SHOW_BAND", "band: %s - %s", { doc.GetBandLimitText(-1), doc.GetBandLimitText(1) })
        << '\n';
    // Each setting prints its number, then in parentheses the formatter's text when it gives one,
    // for example "txTimeout: 4 (120)".
    for (const SettingField& field : SettingFields()) {
        const int value = (doc.*field.get)();
        out << field.name << ": " << value;
        if (field.shown) {
            const std::string text = field.shown(value);
            if (!text.empty())
                out << " (" << text << ")";
        }
        out << '\n';
    }
    out << "txStartCode: " << doc.GetPttCodeText(true) << '\n';
    out << "txEndCode: " << doc.GetPttCodeText(false) << '\n';
    out << "readPassword: " << doc.GetReadPasswordText() << '\n';

    // The channel table: the bare channel number, then the eleven cells in
    // column order, tab-separated, exactly as the table shows them.
    out << '\n';
    // Rows run from 1 to ChannelRows, at most 16. With 0 configured, only the blank separator line
    // is printed.
    for (int row = 1; row <= ChannelRows(); ++row) {
        out << row;
        // Column 0 is the row number itself. Columns 1 up to kChannelColumnCount-1 are the cells.
        for (int column = 1; column < kChannelColumnCount; ++column)
            out << '\t' << ChannelCellText(doc, row, column);
        out << '\n';
    }
    return kExitOk;
}

// ---- set --------------------------------------------------------------------

struct ChannelField
{
    // The column places the field in the channel table and also selects how ApplyChannelField
    // parses the value.
    const char* name;
    int column;
};

// Columns 1-4 take frequencies and tones. Columns 5-11 take only 0 or 1.
const ChannelField kChannelFields[] = {
    { "rxFreq", 1 },
    { "rxTone", 2 },
    { "txFreq", 3 },
    { "txTone", 4 },
    { "option5", 5 },
    { "narrowBand", 6 },
    { "highPower", 7 },
    { "option8", 8 },
    { "option9", 9 },
    { "option10", 10 },
    { "option11", 11 },
};

bool IsPttCodeText(const std::string& text)
{
    // Up to 15 characters, digits and A-D in either case. An empty text passes the check.
    return text.size() <= 15 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
    });
}

bool IsPasswordText(const std::string& text)
{
    // Up to 6 ASCII letters and digits. An empty text also passes.
    return text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Applies one channel field the way the table's editors commit it, taking
// only a text those editors let through. A cell the table shows read-only (on
// an empty channel, or the transmit tone without a transmit frequency) is
// refused, as the table opens no editor there. Values stored other than given
// are added to adjustments.
bool ApplyChannelField(CVelmarDoc& doc, int channel, const ChannelField& field, const std::string& value,
    std::vector<ChannelCsvAdjustment>& adjustments, std::ostream& err)
{
    // Read-only is checked first, so a cell the table would not edit is refused before its value
    // is parsed.
    if (IsChannelCellReadOnly(doc, channel, field.column)) {
        CliError(err,
            doc.IsRxEmpty(channel)
                ? CliText("IDS_CLI_SET_CHANNEL_EMPTY",
                    "%s of channel %d cannot be set: the channel is empty (set rxFreq first)",
                    { field.name, channel })
                : CliText("IDS_CLI_SET_NO_TXFREQ", "%s of channel %d cannot be set: txFreq is empty",
                    { field.name, channel }));
        return false;
    }
    switch (field.column) {
    case 1:
    case 2:
    case 3:
    case 4:
        // Frequencies and tones go through the same cell commit as the CSV import, which may
        // record adjustments. Any error other than BadFrequency is reported as a bad tone.
        switch (ApplyChannelCell(doc, channel, field.column, value, adjustments)) {
        case ChannelCsvError::None:
            return true;
        case ChannelCsvError::BadFrequency:
            CliError(err,
                CliText("IDS_CLI_SET_FREQ",
                    "%s takes a frequency in MHz such as 439.125 (digits with at most one decimal point or "
                    "comma), or nothing to clear it, not \"%s\"",
                    { field.name, value }));
            return false;
        default:
            CliError(err,
                CliText("IDS_CLI_SET_TONE",
                    "%s takes off, a CTCSS tone such as 88.5 or a DCS code such as D023N or D023I, not "
                    "\"%s\"",
                    { field.name, value }));
            return false;
        }
    default:
        // Flags accept exactly "0" or "1", so "01" or "true" are refused.
        if (value != "0" && value != "1") {
            CliError(err, CliText("IDS_CLI_SET_FLAG", "%s takes 0 or 1, not \"%s\"", { field.name, value }));
            return false;
        }
        SetChannelOption(doc, channel, field.column, value == "1" ? 1 : 0);
        return true;
    }
}

bool ApplySettingField(CVelmarDoc& doc, const std::string& name, const std::string& value, std::ostream& err)
{
    // The code and password fields are text and are checked here. Every other name goes to the
    // numeric table.
    if (name == "txStartCode" || name == "txEndCode") {
        if (!IsPttCodeText(value)) {
            CliError(err,
                CliText("IDS_CLI_SET_PTT_CODE", "%s takes up to 15 characters 0-9 and A-D, not \"%s\"",
                    { name, value }));
            return false;
        }
        // true selects the start code, false the end code.
        doc.SetPttCodeText(name == "txStartCode", value);
        return true;
    }
    if (name == "readPassword") {
        if (!IsPasswordText(value)) {
            CliError(err,
                CliText("IDS_CLI_SET_PASSWORD", "readPassword takes up to 6 letters and digits, not \"%s\"",
                    { value }));
            return false;
        }
        doc.SetReadPasswordText(value);
        return true;
    }
    const SettingField* field = FindSettingField(name);
    if (!field) {
        CliError(err, CliText("IDS_CLI_SET_UNKNOWN_FIELD", "unknown field \"%s\" (see --help)", { name }));
        return false;
    }
    const auto number = ParseCliNumber(value);
    // The range check is inclusive: squelchLevel accepts 0 to 9 and refuses 10.
    if (!number || *number < field->min || *number > field->max) {
        CliError(err,
            CliText("IDS_CLI_SET_RANGE", "%s takes a number %d-%d, not \"%s\"",
                { name, field->min, field->max, value }));
        return false;
    }
    // A priority channel must hold a receive frequency. 0 turns it off and is always accepted.
    if (name == "priorityChannel" && *number != 0 && doc.IsRxEmpty(*number)) {
        CliError(
            err, CliText("IDS_CLI_SET_PRIORITY_EMPTY", "priorityChannel %s is an empty channel", { value }));
        return false;
    }
    (doc.*field->set)(*number);
    return true;
}

int RunSet(CliContext& context)
{
    const auto& args = context.args;
    // The file must come first. A leading dash there is reported as a missing file.
    if (args.empty() || args[0].starts_with("-")) {
        CliError(context.err, CliText("IDS_CLI_SET_NO_FILE", "set: the data file is missing (see --help)"));
        return kExitUsage;
    }
    const std::string& path = args[0];
    if (args.size() < 2) {
        CliError(context.err, CliText("IDS_CLI_SET_NO_FIELDS", "set: no FIELD=VALUE given (see --help)"));
        return kExitUsage;
    }
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    CVelmarDoc doc;
    if (!LoadCliDocument(doc, path, context.err))
        return kExitFailure;

    // Everything is applied in memory, in order; the file is written once at
    // the end, and not at all when any argument is refused.
    int channel = 0;
    // Counts FIELD=VALUE arguments only; --channel does not count.
    int fields = 0;
    std::vector<ChannelCsvAdjustment> adjustments;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--channel") {
            // --channel as the last argument has no value and gets the missing-number message. A
            // valid channel stays in force for every later channel field until the next --channel.
            const auto number = i + 1 < args.size() ? ParseCliNumber(args[i + 1]) : std::nullopt;
            if (!number || !CVelmarDoc::IsValidChannel(*number)) {
                CliError(context.err,
                    i + 1 < args.size()
                        ? CliText("IDS_CLI_SET_CHANNEL_VALUE",
                            "--channel takes a channel number 1-16, not \"%s\"", { args[i + 1] })
                        : CliText("IDS_CLI_SET_CHANNEL_MISSING", "--channel takes a channel number 1-16"));
                return kExitUsage;
            }
            channel = *number;
            // Skips the number just consumed.
            ++i;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // A missing '=' or an empty name is refused. An empty value is passed on, as in rxFreq= to
        // clear a frequency.
        if (equals == std::string::npos || equals == 0) {
            CliError(context.err,
                CliText("IDS_CLI_SET_EXPECTED", "set: expected FIELD=VALUE, not \"%s\"", { arg }));
            return kExitUsage;
        }
        const std::string name = arg.substr(0, equals);
        const std::string value = arg.substr(equals + 1);
        const auto channelField = std::find_if(std::begin(kChannelFields), std::end(kChannelFields),
            [&](const ChannelField& f) { return name == f.name; });
        bool applied = false;
        if (channelField != std::end(kChannelFields)) {
            // 0 means no --channel has been given yet.
            if (channel == 0) {
                CliError(context.err,
                    CliText("IDS_CLI_SET_NEEDS_CHANNEL", "%s is a channel field: give --channel N before it",
                        { name }));
                return kExitUsage;
            }
            applied = ApplyChannelField(doc, channel, *channelField, value, adjustments, context.err);
        } else {
            applied = ApplySettingField(doc, name, value, context.err);
        }
        // The first refused argument ends the command before anything is saved, even if earlier
        // fields were already applied in memory.
        if (!applied)
            return kExitUsage;
        ++fields;
    }
    // Reached when every argument after the file was a --channel option.
    if (fields == 0) {
        CliError(context.err, CliText("IDS_CLI_SET_NO_FIELDS", "set: no FIELD=VALUE given (see --help)"));
        return kExitUsage;
    }
    if (!SaveCliDocument(doc, path, context.err))
        return kExitFailure;
    // Said once the values are stored, as the CSV import says it.
    const bool localized = CliCsvTextsLocalized();
    for (const ChannelCsvAdjustment& adjustment : adjustments)
        context.out << DescribeChannelsCsvAdjustment(adjustment, localized) << '\n';
    return kExitOk;
}

[[maybe_unused]] const bool kNewRegistered = RegisterCliCommand({ "new", "new [--model N] -o FILE.dig",
    "write a new data file as at start-up (or for catalogue entry N of setting.ini)", RunNew });
[[maybe_unused]] const bool kShowRegistered = RegisterCliCommand({ "show", "show FILE.dig",
    "print the radio-wide settings, then one tab-separated line per channel", RunShow });
[[maybe_unused]] const bool kSetRegistered
    = RegisterCliCommand({ "set", "set FILE.dig [--channel N] FIELD=VALUE...",
        "change fields in place, applied in order, saved once", RunSet });

} // namespace
