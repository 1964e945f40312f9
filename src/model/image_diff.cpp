/*
 * Builds a table of named fields over the radio image, each a byte range, a bit mask and a
 * function that renders its value through a document. The same table serves to compare two images
 * and to name unread blocks. DiffImages loads each image into its own CVelmarDoc so the renderers
 * can be reused, and reports each field whose masked bytes differ. It then reports by offset any
 * differing bits that no field's mask accounts for, and orders all reports by offset.
 * NameImageBlocks uses the table only for its byte ranges and names.
 */
#include "model/image_diff.h"

#include "model/velmar_doc.h"
#include "shell/lang_string.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

namespace {

// Picks the language-file text for key or the built-in English; either may hold a %1 the caller
// fills.
std::string Text(const char* key, const char* english, bool localized)
{
    return localized ? LoadLangString(key) : std::string(english);
}

// Two upper-case hex digits per byte, separated by spaces: bytes 0x0A and 0xFF give "0A FF".
std::string Hex(const RadioImage& image, std::size_t offset, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X", image.bytes[offset + i]);
        if (i)
            text += ' ';
        text += byte;
    }
    return text;
}

// One field: its bytes and bits, and how a document shows its value.
struct Field
{
    std::size_t offset;
    std::size_t size;
    std::uint8_t mask; // bits of every byte that belong to the field
    std::string name;
    // Takes the document built from the image being shown, so one field renders either side of a
    // comparison.
    std::function<std::string(const CVelmarDoc&)> show;
};

std::string Number(int value)
{
    return std::to_string(value);
}

std::vector<Field> Fields(bool localized)
{
    std::vector<Field> fields;
    const std::string channelWord = Text("IDS_DIFF_CHANNEL", "channel %1", localized);
    for (int n = 1; n <= RadioImage::kChannelCount; ++n) {
        // Channel n's record starts n records into the image, so the record slot before channel 1
        // gets no channel fields. This matches the channel range NameImageBlocks uses.
        const std::size_t base = RadioImage::kChannelSize * static_cast<std::size_t>(n);
        std::string channel = channelWord;
        if (const auto at = channel.find("%1"); at != std::string::npos)
            channel.replace(at, 2, std::to_string(n));
        // freq(true) and freq(false) make this channel's receive and transmit renderers. An empty
        // frequency text shows as "-", so a cleared channel still shows a value.
        auto freq = [n](bool rx) {
            return [n, rx](const CVelmarDoc& doc) {
                const std::string text = doc.GetFreqText(n, rx);
                return text.empty() ? std::string("-") : text;
            };
        };
        auto tone
            = [n](bool rx) { return [n, rx](const CVelmarDoc& doc) { return doc.GetToneText(n, rx); }; };
        fields.push_back({ base + RadioImage::kRxFreq, 4, 0xFF,
            channel + " " + Text("IDS_DIFF_RXFREQ", "receive frequency", localized), freq(true) });
        fields.push_back({ base + RadioImage::kTxFreq, 4, 0xFF,
            channel + " " + Text("IDS_DIFF_TXFREQ", "transmit frequency", localized), freq(false) });
        fields.push_back({ base + RadioImage::kRxTone, 2, 0xFF,
            channel + " " + Text("IDS_DIFF_RXTONE", "receive tone", localized), tone(true) });
        fields.push_back({ base + RadioImage::kTxTone, 2, 0xFF,
            channel + " " + Text("IDS_DIFF_TXTONE", "transmit tone", localized), tone(false) });
        static const std::array<std::pair<int, const char*>, 7> kBits
            = { { { 4, "option5" }, { 2, "narrowBand" }, { 3, "highPower" }, { 0, "option8" },
                { 5, "option9" }, { 6, "option10" }, { 7, "option11" } } };
        // bit is captured by copy under its own name: clang 14 cannot capture a structured binding.
        for (const auto& [bit, name] : kBits) {
            // Each flag bit is its own field on the shared flags byte, with mask 1 << bit. Bit 1
            // is in no entry of kBits, so a change there is left to the byte-by-byte report.
            fields.push_back({ base + RadioImage::kChannelFlags, 1, static_cast<std::uint8_t>(1u << bit),
                channel + " " + name, [n, bit = bit](const CVelmarDoc& doc) {
                    return Number(doc.Image().bytes[RadioImage::kChannelSize * static_cast<std::size_t>(n)
                                      + RadioImage::kChannelFlags]
                            >> bit
                        & 1);
                } });
        }
    }
    auto byte = [](std::size_t offset, const char* name) {
        return Field { offset, 1, 0xFF, name,
            [offset](const CVelmarDoc& doc) { return Number(doc.Image().bytes[offset]); } };
    };
    // shift and mask select a bit group of the settings byte. voiceAnnunciation (shift 2, mask 3)
    // covers 0x0C and shows 0-3, and bit 7 is in no group.
    auto flags = [](int shift, std::uint8_t mask, const char* name) {
        return Field { RadioImage::kSettingFlags, 1, static_cast<std::uint8_t>(mask << shift), name,
            [shift, mask](const CVelmarDoc& doc) {
                return Number(doc.Image().bytes[RadioImage::kSettingFlags] >> shift & mask);
            } };
    };
    fields.push_back({ RadioImage::kTxStartCode, RadioImage::kPttCodeLength, 0xFF, "txStartCode",
        [](const CVelmarDoc& doc) { return doc.GetPttCodeText(true); } });
    fields.push_back({ RadioImage::kReadPassword, RadioImage::kPasswordLength, 0xFF, "readPassword",
        [](const CVelmarDoc& doc) { return doc.GetReadPasswordText(); } });
    fields.push_back(flags(0, 1, "beep"));
    fields.push_back(flags(1, 1, "batterySave"));
    fields.push_back(flags(2, 3, "voiceAnnunciation"));
    fields.push_back(flags(4, 3, "pttId"));
    fields.push_back(flags(6, 1, "scanMode"));
    fields.push_back(byte(RadioImage::kSquelchLevel, "squelchLevel"));
    fields.push_back(byte(RadioImage::kSideKey1, "sideKey1"));
    fields.push_back(byte(RadioImage::kTxTimeout, "txTimeout"));
    fields.push_back(byte(RadioImage::kVoxLevel, "voxLevel"));
    fields.push_back(byte(RadioImage::kSideKey2, "sideKey2"));
    // Channel 0 shows the off text from the language file; other values show the channel number.
    fields.push_back({ RadioImage::kPriorityChannel, 1, 0xFF, "priorityChannel", [](const CVelmarDoc& doc) {
                          const int channel = doc.GetPriorityChannel();
                          return channel == 0 ? LoadLangString("IDS_OFF") : Number(channel);
                      } });
    fields.push_back(byte(RadioImage::kVoxDelay, "voxDelay"));
    fields.push_back(byte(RadioImage::kSideKey1Long, "sideKey1Long"));
    fields.push_back(byte(RadioImage::kSideKey2Long, "sideKey2Long"));
    fields.push_back({ RadioImage::kModelId, 4, 0xFF, "modelId",
        [](const CVelmarDoc& doc) { return Hex(doc.Image(), RadioImage::kModelId, 4); } });
    fields.push_back({ RadioImage::kTxEndCode, RadioImage::kPttCodeLength, 0xFF, "txEndCode",
        [](const CVelmarDoc& doc) { return doc.GetPttCodeText(false); } });
    // One entry per calibration byte, named from kNames by index.
    for (std::size_t i = 0; i < RadioImage::kCalibrationCount; ++i) {
        static const char* const kNames[] = { "powerCalibration 0", "powerCalibration 1",
            "powerCalibration 2", "powerCalibration 3", "powerCalibration 4", "powerCalibration 5" };
        fields.push_back(byte(RadioImage::kPowerCalibration + i, kNames[i]));
    }
    fields.push_back(byte(RadioImage::kCalibrationPoint, "calibrationPoint"));
    return fields;
}

bool Differs(const RadioImage& a, const RadioImage& b, const Field& field)
{
    for (std::size_t i = field.offset; i < field.offset + field.size; ++i)
        if ((a.bytes[i] & field.mask) != (b.bytes[i] & field.mask))
            return true;
    return false;
}

} // namespace

std::vector<ImageDifference> DiffImages(
    const RadioImage& first, const RadioImage& second, std::size_t length, bool localized)
{
    // A length past the image is clamped, so kSize covers the whole file.
    if (length > RadioImage::kSize)
        length = RadioImage::kSize;
    // Each image goes into its own document, so the renderers, which read through a document, see
    // that image.
    CVelmarDoc a;
    CVelmarDoc b;
    a.Image() = first;
    b.Image() = second;

    // Bits each field accounts for; whatever differs outside them is reported
    // byte by byte, so no difference goes unnamed.
    std::array<std::uint8_t, RadioImage::kSize> covered {};
    std::vector<ImageDifference> differences;
    std::vector<Field> fields = Fields(localized);
    for (const Field& field : fields) {
        // A field reaching past length is skipped and marks nothing as covered, so its differing
        // bytes below length still show up in the byte report.
        if (field.offset + field.size > length)
            continue;
        for (std::size_t i = field.offset; i < field.offset + field.size; ++i)
            covered[i] |= field.mask;
        if (!Differs(first, second, field))
            continue;
        std::string one = field.show(a);
        std::string two = field.show(b);
        // Equal texts hide a difference in bytes the text does not show.
        if (one == two) {
            one = Hex(first, field.offset, field.size);
            two = Hex(second, field.offset, field.size);
        }
        // The field's first byte is the sort key, so the seven flag fields of a channel share one
        // offset.
        differences.push_back({ field.offset, field.name, one, two });
    }
    const std::string byteName = Text("IDS_DIFF_BYTE", "byte 0x%1", localized);
    for (std::size_t i = 0; i < length; ++i) {
        // rest keeps only the bits no field claimed. For a channel flags byte covered is 0xFD, so
        // only a change in bit 1 adds a byte entry there.
        const std::uint8_t rest = static_cast<std::uint8_t>(~covered[i]);
        if ((first.bytes[i] & rest) == (second.bytes[i] & rest))
            continue;
        char offset[24];
        // Offsets print as at least three upper-case hex digits: 5 gives 005 and 0x3D0 gives 3D0.
        std::snprintf(offset, sizeof offset, "%03zX", i);
        std::string name = byteName;
        if (const auto at = name.find("%1"); at != std::string::npos)
            name.replace(at, 2, offset);
        differences.push_back({ i, name, Hex(first, i, 1), Hex(second, i, 1) });
    }
    // stable_sort keeps fields of one offset in table order. A byte entry lands after the fields
    // of its offset because it was appended after them.
    std::stable_sort(differences.begin(), differences.end(),
        [](const ImageDifference& x, const ImageDifference& y) { return x.offset < y.offset; });
    return differences;
}

std::string FormatImageDifference(
    const ImageDifference& difference, const std::string& firstLabel, const std::string& secondLabel)
{
    return difference.name + ": " + firstLabel + " " + difference.first + ", " + secondLabel + " "
        + difference.second;
}

std::string NameImageBlocks(const std::vector<int>& offsets, std::size_t blockSize, bool localized)
{
    // Blocks are marked byte by byte. Negative offsets and bytes past the image are ignored, and
    // overlapping blocks mark a byte once.
    std::array<bool, RadioImage::kSize> missing {};
    for (const int offset : offsets) {
        for (std::size_t i = 0; i < blockSize; ++i) {
            const std::size_t at = static_cast<std::size_t>(offset) + i;
            if (offset >= 0 && at < missing.size())
                missing[at] = true;
        }
    }
    const std::vector<Field> fields = Fields(localized);
    // This is the end of the last channel record; bytes from kChannelSize up to here are named by
    // their channel.
    const std::size_t channelsEnd = RadioImage::kChannelSize * (RadioImage::kChannelCount + 1);
    auto hex = [](std::size_t offset) {
        char text[24];
        std::snprintf(text, sizeof text, "%03zX", offset);
        return std::string(text);
    };

    std::vector<std::string> names;
    // names keeps first-seen order and each name once, so a block spanning a channel's record adds
    // that channel once.
    auto add = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (std::size_t i = 0; i < missing.size();) {
        if (!missing[i]) {
            ++i;
            continue;
        }
        // Byte i of a record belongs to channel i / kChannelSize, so byte 2 * kChannelSize + 1 is
        // named channel 2.
        if (i >= RadioImage::kChannelSize && i < channelsEnd) {
            add(FillLangText(Text("IDS_DIFF_CHANNEL", "channel %1", localized),
                { std::to_string(i / RadioImage::kChannelSize) }));
            ++i;
            continue;
        }
        bool named = false;
        // A byte inside several fields' ranges, such as the settings flags byte, adds each of
        // their names.
        for (const Field& field : fields) {
            if (i >= field.offset && i < field.offset + field.size) {
                add(field.name);
                named = true;
            }
        }
        if (named) {
            ++i;
            continue;
        }
        // A run of bytes no field covers is named by its first and last offset.
        std::size_t end = i + 1;
        // The run grows while bytes stay missing, outside the channel records and in no field, so
        // it stops before the first byte that has a name.
        while (end < missing.size() && missing[end] && (end < RadioImage::kChannelSize || end >= channelsEnd)
            && std::none_of(fields.begin(), fields.end(),
                [end](const Field& f) { return end >= f.offset && end < f.offset + f.size; }))
            ++end;
        add(end - i == 1 ? FillLangText(Text("IDS_DIFF_BYTE", "byte 0x%1", localized), { hex(i) })
                         : FillLangText(
                             Text("IDS_DIFF_BYTES", "bytes 0x%1-0x%2", localized), { hex(i), hex(end - 1) }));
        i = end;
    }
    std::string line;
    // The names are joined by ", ", and with no missing byte the line is empty.
    for (const std::string& name : names) {
        if (!line.empty())
            line += ", ";
        line += name;
    }
    return line;
}
