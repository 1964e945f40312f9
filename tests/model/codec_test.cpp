#include "model/bcd_frequency.h"
#include "model/symbol_code.h"
#include "model/tone_code.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One round-trip case: the typed text, the four stored bytes (lowest digit pair first) and the
// text read back.
struct FreqCase {
    const char* entered;
    BcdFrequency stored;
    const char* shown;
};

// The raster rules: same kHz keeps the 6.25 kHz point, otherwise the nearer of
// the 6.25 kHz and 5 kHz points, the 5 kHz point on a tie, 2.5 kHz rounding down.
const FreqCase kFreqCases[] = {
    {"439.125", {0x00, 0x25, 0x91, 0x43}, "439.12500"},
    {"439.12", {0x00, 0x20, 0x91, 0x43}, "439.12000"},
    {"439.119", {0x75, 0x18, 0x91, 0x43}, "439.11875"},
    {"439.12375", {0x00, 0x25, 0x91, 0x43}, "439.12500"},
    {"146.0075", {0x25, 0x06, 0x60, 0x14}, "146.00625"},
    {"146.00550", {0x00, 0x05, 0x60, 0x14}, "146.00500"},
    {"146.01375", {0x00, 0x15, 0x60, 0x14}, "146.01500"},
    {"462.5625", {0x50, 0x62, 0x25, 0x46}, "462.56250"},
    {"150.0025", {0x00, 0x00, 0x00, 0x15}, "150.00000"},
    {"439.1255", {0x00, 0x25, 0x91, 0x43}, "439.12500"}, // the 1 Hz digit is dropped first
    {"439", {0x00, 0x00, 0x90, 0x43}, "439.00000"},
    {"5", {0x00, 0x00, 0x50, 0x00}, "05.00000"},
    {"50.125", {0x00, 0x25, 0x01, 0x05}, "50.12500"},
};

// Runs the whole chain of parse, snap, pack and format, so a fault in any stage shows up against
// the stored bytes.
TEST(FrequencyCodec, EnteredTextIsSnappedPackedAndShown)
{
    for (const FreqCase& c : kFreqCases) {
        SCOPED_TRACE(c.entered);
        // For example, "146.01375" parses to 14601375. The nearest 6.25 kHz point, 14601250, and
        // the nearest 5 kHz point, 14601500, are both 125 away, so the tie goes to 5 kHz and the
        // bytes are 00 15 60 14.
        const BcdFrequency bytes = PackBcdFrequency(SnapToRaster(ParseFreqText(c.entered)));
        EXPECT_EQ(bytes, c.stored);
        // FormatFreqText takes a raw byte pointer rather than the array, which is why data() is
        // passed.
        EXPECT_EQ(FormatFreqText(bytes.data()), c.shown);
    }
}

// The value counts in 0.00001 MHz, so the decimal point moves five places. Extra decimals are
// truncated, not rounded, text with no number gives 0, and overflow clamps to the int32 limits.
TEST(FrequencyCodec, ParseMovesThePointFiveDigitsAndDropsTheRest)
{
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"439.125", 43912500}, {"439", 43900000}, {"439.1234567", 43912345}, {".5", 50000},
        {"", 0}, {"abc", 0}, {"99999999999999", INT32_MAX}, {"-99999999999999", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFreqText(c.text), c.value);
    }
}

TEST(FrequencyCodec, PackingStaysInsideEightDigits)
{
    // Packing clamps to the eight digits the four bytes can hold. Negatives become all zeros and
    // anything above 99999999 becomes all 0x99.
    EXPECT_EQ(PackBcdFrequency(-500000), (BcdFrequency{0, 0, 0, 0}));
    EXPECT_EQ(PackBcdFrequency(INT32_MAX), (BcdFrequency{0x99, 0x99, 0x99, 0x99}));
    // Snapping INT32_MAX must not overflow into a negative value; it still packs to the top.
    EXPECT_EQ(PackBcdFrequency(SnapToRaster(INT32_MAX)), (BcdFrequency{0x99, 0x99, 0x99, 0x99}));
    EXPECT_EQ(SnapToRaster(-7), 0);
}

// Byte three holds the two highest digits. Any nibble there above 9, up to the 0xFF of an erased
// image, formats as an empty string.
TEST(FrequencyCodec, ByteThreeAbove0x99MeansNoFrequency)
{
    const std::uint8_t marked[] = {0x00, 0x00, 0x00, 0xA0};
    const std::uint8_t justAbove[] = {0x00, 0x00, 0x00, 0x9A};
    const std::uint8_t highest[] = {0x99, 0x99, 0x99, 0x99};
    const std::uint8_t reset[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(FormatFreqText(marked), "");
    EXPECT_EQ(FormatFreqText(justAbove), "");
    EXPECT_EQ(FormatFreqText(reset), "");
    EXPECT_EQ(FormatFreqText(highest), "999.99999");
}

TEST(FrequencyCodec, BandLimitTextHasThreeAndFiveDigits)
{
    // The integer part is always padded to three digits, unlike FormatFreqText, which printed
    // "05.00000" for 5 MHz.
    EXPECT_EQ(FormatBandLimit(52000000), "520.00000");
    EXPECT_EQ(FormatBandLimit(10000000), "100.00000");
    EXPECT_EQ(FormatBandLimit(4000000), "040.00000");
}

TEST(ToneCodec, TextToCode)
{
    const struct {
        const char* text;
        ToneCode code;
    } cases[] = {
        {"88.5", 0x0885}, {"67", 0x0670}, {"67.0", 0x0670}, {"254.1", 0x2541},
        {"300", 0x2541},  // clamped to 254.1 Hz
        {"50", 0x0670}, {"1.23", 0x0670}, // clamped up to 67.0 Hz
        {"88.57", 0x0885}, {"99999999999999", 0x2541},
        {"D023N", 0x8023}, {"D754I", 0xC754}, {"d754i", 0xC754}, {"D754i", 0xC754},
        {"D023", 0x8023}, {"D089N", 0x8023}, {"D023X", 0x8023}, {"D0234N", 0x8023}, {"D", 0x8023},
        {"", kToneOff}, {"Off", kToneOff}, {"-", kToneOff}, {" 88.5", kToneOff},
        {"0ff", 0x0670}, // an off text starting with a digit is read as a tone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseToneText(c.text), c.code);
    }
}

// Codes with a high byte of 0xFF give back the off text the caller passes in. From 0xC0 up the
// suffix is I, and between 0x80 and 0xBF it is N.
TEST(ToneCodec, CodeToText)
{
    const struct {
        ToneCode code;
        const char* text;
    } cases[] = {
        {0x0885, "88.5"}, {0x0670, "67.0"}, {0x2541, "254.1"}, {0x8023, "D023N"}, {0xC754, "D754I"},
        {0xFFFF, "Off"}, {0xFF12, "Off"}, {0x1AB3, "1ab.3"}, // non-BCD digits print as hex
        {0xA223, "D223N"}, {0xE223, "D223I"}, // inverted from 0xC0 up, whatever bit 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatToneText(c.code, "Off"), c.text);
    }
}

// The symbols 0-9 and A-D map to 0-13, case-insensitively. A code holds 15 bytes, with the unused
// tail set to 0xFF.
TEST(SymbolCode, PttCodes)
{
    const PttCodeBytes expected = {1, 2, 10, 11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(PttCodeFromText("12AB"), expected);
    EXPECT_EQ(PttCodeFromText("12ab"), expected);
    EXPECT_EQ(PttCodeToText(expected.data(), expected.size()), "12AB");

    // The first character outside 0-9, A-D ends the code; later ones are lost.
    EXPECT_EQ(PttCodeToText(PttCodeFromText("12E4").data(), 15), "12");
    // A 19-character text keeps only its first 15 symbols.
    EXPECT_EQ(PttCodeToText(PttCodeFromText("0123456789ABCD01234").data(), 15), "0123456789ABCD0");
    PttCodeBytes none;
    none.fill(0xFF);
    EXPECT_EQ(PttCodeFromText(""), none);
    const std::uint8_t stored[] = {3, 14, 4};
    EXPECT_EQ(PttCodeToText(stored, 3), "3"); // code 14 ends the text
}

// Only the trailing run of digits is counted, as a decimal number whose width may grow. Any prefix
// is upper-cased and kept. When the input or result is invalid or longer than 15 characters, the
// call gives no code.
TEST(SymbolCode, PttCodesCountUp)
{
    struct
    {
        const char* start;
        std::uint64_t steps;
        const char* expected; // nullptr: no code
    } cases[] = {
        { "0001", 0, "0001" },
        { "0099", 1, "0100" },
        { "0099", 901, "1000" },
        { "9999", 1, "10000" },
        { "12a09", 3, "12A12" },
        { "A9", 1, "A10" },
        { "7", 0, "7" },
        { "123456789012345", 0, "123456789012345" },
        { "999999999999999", 1, nullptr }, // past 15 characters
        { "DDDDDDDDDDDDD99", 1, nullptr },
        { "ABC", 0, nullptr },
        { "12A", 1, nullptr }, // no trailing digit
        { "", 0, nullptr },
        { "12E4", 0, nullptr },
        { "0123456789012345", 0, nullptr },
        { "1 2", 0, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.steps));
        // std::nullopt marks the failing cases; value_or gives a readable failure if an expected
        // code is missing.
        const std::optional<std::string> code = CountPttCode(c.start, c.steps);
        if (c.expected)
            EXPECT_EQ(code.value_or("(none)"), c.expected);
        else
            EXPECT_FALSE(code.has_value()) << *code;
    }
}

// Digits map to 0-9, A-Z to 10-35 and a-z to 36-61, into six bytes. Conversion stops at the first
// other character ('-' here) or at the sixth symbol.
TEST(SymbolCode, PasswordKeepsCase)
{
    EXPECT_EQ(PasswordFromText("aZ9"), (PasswordBytes{36, 35, 9, 0xFF, 0xFF, 0xFF}));
    EXPECT_NE(PasswordFromText("a"), PasswordFromText("A"));
    EXPECT_EQ(PasswordToText(PasswordFromText("Ab3xYz").data(), 6), "Ab3xYz");
    EXPECT_EQ(PasswordToText(PasswordFromText("abcdefgh").data(), 6), "abcdef");
    EXPECT_EQ(PasswordToText(PasswordFromText("ab-cd").data(), 6), "ab");
    const std::uint8_t stored[] = {61, 62, 1};
    // 61 reads as 'z', and 62, which lies outside the symbol set, ends the text.
    EXPECT_EQ(PasswordToText(stored, 3), "z");
}

} // namespace
