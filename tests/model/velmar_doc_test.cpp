/*
 * Tests how CVelmarDoc maps getters and setters onto its RadioImage bytes. Channels are numbered 1
 * to 16, and a channel's record lies kChannelSize * n bytes into the image. The tests check the
 * clamped reads of a reset image and what ApplyDefaults writes and preserves. They also check that
 * each flag setter touches only its own bits, and that channel numbers outside the table change
 * nothing. Further tests cover the emptiness and equality checks, the band check and the copying
 * of code and password fields.
 */
#include "model/model_env.h"
#include "model/velmar_doc.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::array<std::uint8_t, RadioImage::kSize>;

// The offset of channel n's flag byte, which holds the option bits.
std::size_t FlagsOffset(int n)
{
    return RadioImage::kChannelSize * static_cast<std::size_t>(n) + RadioImage::kChannelFlags;
}

// ModelEnv must come before doc so that the settings and language files exist when the document is
// built.
class VelmarDocTest : public ::testing::Test {
protected:
    ModelEnv env;
    CVelmarDoc doc;
    Bytes& image() { return doc.Image().bytes; }
};

// DeleteContents fills the image with 0xFF. Each getter caps that at its own largest value, such
// as 9 for squelch or 15 for a side key.
TEST_F(VelmarDocTest, ResetImageReadsThroughTheClamps)
{
    doc.DeleteContents();
    EXPECT_EQ(doc.GetSquelchLevel(), 9);
    EXPECT_EQ(doc.GetSideKey1(), 15);
    EXPECT_EQ(doc.GetSideKey2(), 15);
    EXPECT_EQ(doc.GetSideKey1Long(), 15);
    EXPECT_EQ(doc.GetSideKey2Long(), 15);
    EXPECT_EQ(doc.GetTxTimeout(), 10);
    EXPECT_EQ(doc.GetVoxLevel(), 9);
    EXPECT_EQ(doc.GetVoxDelay(), 6);
    EXPECT_EQ(doc.GetVoiceAnnunciation(), 2);
    EXPECT_EQ(doc.GetPttId(), 3);
    EXPECT_EQ(doc.GetPriorityChannel(), 0);
    for (int n = 1; n <= 16; ++n)
        EXPECT_TRUE(doc.IsRxEmpty(n)) << n;
    // The getters clamp what they report, never the stored byte.
    EXPECT_EQ(image()[RadioImage::kSquelchLevel], 0xFF);
}

TEST_F(VelmarDocTest, DefaultsAfterReset)
{
    doc.DeleteContents();
    doc.ApplyDefaults();
    for (int n = 1; n <= 16; ++n) {
        // Each channel's flag byte becomes 0xEB, and the receive and transmit tones become off
        // (0xFFFF).
        EXPECT_EQ(image()[FlagsOffset(n)], 0xEB) << n;
        EXPECT_TRUE(doc.IsRxEmpty(n));
        EXPECT_EQ(doc.GetToneCode(n, true), 0xFFFF);
        EXPECT_EQ(doc.GetToneCode(n, false), 0xFFFF);
    }
    EXPECT_EQ(image()[RadioImage::kSettingFlags], 0x86);
    EXPECT_EQ(doc.GetSquelchLevel(), 3);
    EXPECT_EQ(doc.GetTxTimeout(), 6);
    EXPECT_EQ(doc.GetVoxLevel(), 5);
    EXPECT_EQ(doc.GetVoxDelay(), 0);
    EXPECT_EQ(doc.GetSideKey1() + doc.GetSideKey2() + doc.GetSideKey1Long() + doc.GetSideKey2Long(), 0);
    EXPECT_EQ(image()[RadioImage::kPriorityChannel], 0xFF);
    // The model tag bytes are checked as written; the 0xFF among them is part of the expected
    // value.
    const std::uint8_t tag[] = {0x47, 0x48, 0xFF, 0x4E, 0x33, 0x36, 0x32};
    EXPECT_TRUE(std::equal(std::begin(tag), std::end(tag), &image()[RadioImage::kModelTag]));
    EXPECT_EQ(doc.GetPttCodeText(true), "");
    EXPECT_EQ(doc.GetPttCodeText(false), "");
    EXPECT_EQ(doc.GetReadPasswordText(), "");
}

TEST_F(VelmarDocTest, DefaultsKeepFrequenciesTonesCodesAndReservedBits)
{
    doc.DeleteContents();
    // The results show the preserved bits: 0xEB with bit 1 clear gives 0xE9, and 0x86 with bit 7
    // clear gives 0x06. ApplyDefaults therefore keeps those bits as it found them.
    image()[FlagsOffset(2)] = 0x00; // bit 1 clear must survive
    image()[RadioImage::kSettingFlags] = 0x00; // bit 7 clear must survive
    doc.SetFreqText(2, true, "145.5");
    doc.SetToneText(2, false, "D754I");
    doc.SetPttCodeText(true, "12AB");
    doc.SetReadPasswordText("abc");
    doc.SetCalibration(3, 77);
    doc.ApplyDefaults();
    EXPECT_EQ(image()[FlagsOffset(2)], 0xE9);
    EXPECT_EQ(image()[RadioImage::kSettingFlags], 0x06);
    EXPECT_EQ(doc.GetFreqText(2, true), "145.50000");
    EXPECT_EQ(doc.GetToneText(2, false), "D754I");
    EXPECT_EQ(doc.GetPttCodeText(true), "12AB");
    EXPECT_EQ(doc.GetReadPasswordText(), "abc");
    EXPECT_EQ(doc.GetCalibration(3), 77);
}

// Bit 1 of the flag byte belongs to no option, and the other seven bits each belong to one option.
TEST_F(VelmarDocTest, EachOptionSetterChangesOnlyItsOwnBit)
{
    const struct {
        const char* name;
        int bit;
        std::function<void(int, int)> set;
        std::function<int(int)> get;
    } options[] = {
        {"option8", 0, [&](int n, int v) { doc.SetOption8(n, v); }, [&](int n) { return doc.GetOption8(n); }},
        {"narrowBand", 2, [&](int n, int v) { doc.SetNarrowBand(n, v); }, [&](int n) { return doc.GetNarrowBand(n); }},
        {"highPower", 3, [&](int n, int v) { doc.SetHighPower(n, v); }, [&](int n) { return doc.GetHighPower(n); }},
        {"option5", 4, [&](int n, int v) { doc.SetOption5(n, v); }, [&](int n) { return doc.GetOption5(n); }},
        {"option9", 5, [&](int n, int v) { doc.SetOption9(n, v); }, [&](int n) { return doc.GetOption9(n); }},
        {"option10", 6, [&](int n, int v) { doc.SetOption10(n, v); }, [&](int n) { return doc.GetOption10(n); }},
        {"option11", 7, [&](int n, int v) { doc.SetOption11(n, v); }, [&](int n) { return doc.GetOption11(n); }},
    };
    for (const auto& option : options) {
        SCOPED_TRACE(option.name);
        doc.DeleteContents();
        Bytes expected = image();
        option.set(3, 0);
        // Starting from 0xFF, clearing option 5 (bit 4) must give 0xEF, with every other image
        // byte unchanged.
        expected[FlagsOffset(3)] = static_cast<std::uint8_t>(0xFF & ~(1 << option.bit));
        EXPECT_EQ(image(), expected);
        EXPECT_EQ(option.get(3), 0);
        option.set(3, 42); // any non-zero value sets the bit
        expected[FlagsOffset(3)] = 0xFF;
        EXPECT_EQ(image(), expected);
        EXPECT_EQ(option.get(3), 1);
    }
}

// Voice annunciation uses bits 2-3 (0x0C) and PTT ID uses bits 4-5 (0x30). Values are masked to
// two bits, so 0xFF stores 3 and 7 stores 3.
TEST_F(VelmarDocTest, TwoBitSettersStayInsideTheirBits)
{
    doc.DeleteContents();
    image()[RadioImage::kSettingFlags] = 0x00;
    doc.SetVoiceAnnunciation(0xFF);
    EXPECT_EQ(image()[RadioImage::kSettingFlags], 0x0C);
    doc.SetPttId(7);
    EXPECT_EQ(image()[RadioImage::kSettingFlags], 0x3C);
    doc.SetPttId(2);
    doc.SetVoiceAnnunciation(1);
    // PTT ID 2 gives 0x20 and voice annunciation 1 gives 0x04, which together make 0x24, with the
    // old bits of each field cleared.
    EXPECT_EQ(image()[RadioImage::kSettingFlags], 0x24);
    EXPECT_EQ(doc.GetPttId(), 2);
    EXPECT_EQ(doc.GetVoiceAnnunciation(), 1);
}

// Channel 0 means no priority channel and is stored as 0xFF; channel n is stored as n - 1.
TEST_F(VelmarDocTest, PriorityChannelIsStoredAsNumberMinusOne)
{
    doc.SetPriorityChannel(5);
    EXPECT_EQ(image()[RadioImage::kPriorityChannel], 0x04);
    EXPECT_EQ(doc.GetPriorityChannel(), 5);
    doc.SetPriorityChannel(0);
    EXPECT_EQ(image()[RadioImage::kPriorityChannel], 0xFF);
    EXPECT_EQ(doc.GetPriorityChannel(), 0);
}

TEST_F(VelmarDocTest, ChannelPredicates)
{
    doc.DeleteContents();
    auto put = [&](int n, std::size_t field, std::array<std::uint8_t, 4> bytes) {
        // 16 is the channel record size here, matching the fixture offsets.
        std::copy(bytes.begin(), bytes.end(), &image()[16 * static_cast<std::size_t>(n) + field]);
    };
    put(1, RadioImage::kRxFreq, {0x00, 0x00, 0x00, 0xA0});
    put(2, RadioImage::kRxFreq, {0x99, 0x99, 0x99, 0x99});
    put(3, RadioImage::kTxFreq, {0x00, 0x00, 0x50, 0x14}); // transmit without receive
    EXPECT_TRUE(doc.IsRxEmpty(1));
    EXPECT_FALSE(doc.IsRxEmpty(2));
    // Channel 3 has valid transmit bytes but no receive frequency, and the test expects its
    // transmit side to count as empty too.
    EXPECT_TRUE(doc.IsTxEmpty(2));
    EXPECT_TRUE(doc.IsRxEmpty(3));
    EXPECT_TRUE(doc.IsTxEmpty(3));
    // The simplex check compares all four bytes, so two 0xFF frequencies are equal. A difference
    // in the highest byte alone also counts.
    EXPECT_TRUE(doc.IsSimplex(4)); // two empty frequencies are equal
    EXPECT_FALSE(doc.IsSimplex(3));
    // 446.00625 against 146.00625: only the highest byte differs.
    put(5, RadioImage::kRxFreq, {0x25, 0x06, 0x60, 0x44});
    put(5, RadioImage::kTxFreq, {0x25, 0x06, 0x60, 0x14});
    EXPECT_FALSE(doc.IsSimplex(5));
    EXPECT_TRUE(doc.IsSameTone(4));
    doc.SetToneText(4, true, "88.5");
    EXPECT_FALSE(doc.IsSameTone(4));
}

TEST_F(VelmarDocTest, ChannelNumbersOutsideTheTableTouchNothing)
{
    doc.DeleteContents();
    doc.ApplyDefaults();
    const Bytes before = image();
    // The numbers -1, 0, 17, 255 and 100000 all fall outside channels 1 to 16. Setters must ignore
    // them, and getters must return empty text, the off text, 0 or false.
    for (int n : {-1, 0, 17, 255, 100000}) {
        SCOPED_TRACE(n);
        doc.SetFreqText(n, true, "145.5");
        doc.SetFreqText(n, false, "");
        doc.SetToneText(n, true, "88.5");
        doc.SetOption5(n, 1);
        doc.SetNarrowBand(n, 1);
        doc.SetOption8(n, 0);
        EXPECT_TRUE(doc.IsRxEmpty(n));
        EXPECT_TRUE(doc.IsTxEmpty(n));
        EXPECT_FALSE(doc.IsSimplex(n));
        EXPECT_EQ(doc.GetFreqText(n, true), "");
        EXPECT_EQ(doc.GetToneText(n, true), "Off");
        EXPECT_EQ(doc.GetOption8(n), 0);
    }
    doc.SetCalibration(-1, 1);
    doc.SetCalibration(6, 1);
    // Calibration slot 3 was writable in an earlier test, but index 6 is ignored on write and
    // reads as 0.
    EXPECT_EQ(doc.GetCalibration(6), 0);
    EXPECT_EQ(image(), before);
}

TEST_F(VelmarDocTest, FrequencyAndToneTexts)
{
    doc.SetFreqText(1, true, "439.1255");
    EXPECT_EQ(doc.GetFreqText(1, true), "439.12500");
    const std::uint8_t stored[] = {0x00, 0x25, 0x91, 0x43};
    // Channel 1's receive frequency sits at 0x10, the same place a typed "439.1255" snaps to.
    EXPECT_TRUE(std::equal(std::begin(stored), std::end(stored), &image()[0x10]));
    doc.SetFreqText(1, true, "");
    // Clearing writes 0xFF to all four bytes, not just to the high byte that marks the field
    // empty.
    EXPECT_EQ(image()[0x13], 0xFF);
    EXPECT_EQ(image()[0x10], 0xFF);
    EXPECT_EQ(doc.GetFreqText(1, true), "");

    doc.SetToneText(1, false, "D754I");
    // The tone code is stored low byte first: 0xC754 becomes 54 C7 at channel offset 0x0A.
    EXPECT_EQ(image()[0x1A], 0x54);
    EXPECT_EQ(image()[0x1B], 0xC7);
    EXPECT_EQ(doc.GetToneText(1, false), "D754I");
    doc.SetToneText(1, false, "Off");
    EXPECT_EQ(doc.GetToneText(1, false), "Off"); // the language file's text
}

// CheckBand gives -1 below the band, 0 inside it including both limits, and 1 above it. Empty text
// counts as inside, and "abc" parses to 0, which lies below the band.
TEST_F(VelmarDocTest, BandCheckIsInclusive)
{
    doc.SelectModel(0); // 400-520 MHz
    const struct {
        const char* text;
        int side;
    } cases[] = {
        {"520", 0}, {"520.00001", 1}, {"400", 0}, {"399.99999", -1}, {"", 0}, {"600", 1}, {"abc", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(doc.CheckBand(c.text), c.side);
    }
    EXPECT_EQ(doc.GetBandLimitText(1), "520.00000");
    EXPECT_EQ(doc.GetBandLimitText(0), "400.00000");
    // Any argument other than 1 returns the lower limit.
    EXPECT_EQ(doc.GetBandLimitText(-1), "400.00000");
}

TEST_F(VelmarDocTest, CodesAndPasswordCopyWholeFields)
{
    doc.DeleteContents();
    doc.SetPttCodeText(false, "12ab");
    std::uint8_t code[15];
    // GetPttCode copies all 15 bytes, including the 0xFF tail.
    doc.GetPttCode(false, code);
    EXPECT_EQ(code[0], 1);
    EXPECT_EQ(code[3], 11);
    EXPECT_EQ(code[4], 0xFF);
    // kTxEndCode holds the end code (false); the start code (true) is a separate field.
    EXPECT_EQ(image()[RadioImage::kTxEndCode + 2], 10);
    EXPECT_EQ(doc.GetPttCodeText(true), ""); // the start code is separate
    doc.SetReadPasswordText("aB1");
    const std::uint8_t expected[] = {36, 11, 1, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), &image()[RadioImage::kReadPassword]));
    // Only six bytes are written, so the byte after the password field keeps the 0xFF of the reset
    // image.
    EXPECT_EQ(image()[RadioImage::kReadPassword + 6], 0xFF); // nothing beyond six bytes
}

} // namespace
