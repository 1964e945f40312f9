// The interchange channel-list layout: a list of repeaters imports to bytes
// worked out by hand from the layout's definition, every tone mode maps to
// its tones, bad rows reject the file with line and reason, and export then
// import gives the channels back for many generated documents.

#include "model/channel_interchange.h"
#include "model/channel_tools.h"
#include "model/model_env.h"
#include "model/velmar_doc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Every import test prepends this header row. It has 21 comma-separated column names and ends in
// "\n", and a row's field count is checked against it ("20 fields, but the header has 21"). The
// export test expects the same names ending in "\r\n".
const std::string kHeader
    = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
      "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n";

// Each test starts from a new document. SetUp's note gives its band as 400-520 MHz, which the
// band-clamping expectations below depend on, such as 146.52 being stored as 400.00000.
class InterchangeTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE ends the test at once if the new document cannot be made, so no test body runs
    // on a half-made document.
    void SetUp() override { ASSERT_TRUE(doc.OnNewDocument()); } // 400-520 MHz

    // Turns each adjustment into its description text (second argument false), in the order the
    // import recorded them. A whole list can then be compared with one EXPECT_EQ.
    std::vector<std::string> Adjustments(const ChannelCsvImport& import) const
    {
        std::vector<std::string> lines;
        for (const ChannelCsvAdjustment& a : import.adjustments)
            lines.push_back(DescribeChannelsCsvAdjustment(a, false));
        return lines;
    }

    // Members are built in declaration order, so env exists before doc is constructed and outlives
    // it.
    ModelEnv env;
    CVelmarDoc doc;
};

using Record = std::array<std::uint8_t, 16>;

// Channel n's record is the 16 bytes starting at 16 * n, so channel 1 is bytes 16..31 and bytes
// 0..15 belong to no channel. For example, channel 7 reads bytes 112..127.
Record ChannelRecord(const RadioImage& image, int channel)
{
    Record record;
    std::copy_n(image.bytes.begin() + 16 * channel, 16, record.begin());
    return record;
}

TEST_F(InterchangeTest, AListOfRepeatersImportsToTheBytesItDescribes)
{
    const std::string csv = kHeader
        + "0,Simplex,446.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,,1.0W,,,,,\n"
          "1,Plus,442.100000,+,5.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,W1AW club,,,,\n"
          "2,Minus,447.225000,-,5.000000,TSQL,88.5,123.0,023,NN,023,Tone->Tone,FM,5.00,S,5.0W,,,,,\n"
          "3,Dcs,443.500000,+,5.000000,DTCS,88.5,88.5,754,NR,023,Tone->Tone,FM,5.00,,5.0W,,,,,\n"
          "4,Cross,444.000000,split,449.000000,Cross,67.0,88.5,023,RN,131,Tone->DTCS,FM,5.00,,1.0W,,,,,\n"
          "5,Air,420.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,5.0W,,,,,\n"
          "6,Listen,439.000000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\n";
    // The third argument limits the import to 16 channels. Locations 0..6 land on channels 1..7.
    const ChannelCsvImport import = PrepareChannelsCsvImport(doc, csv, 16);
    // A false ok() means the whole file was rejected, and the streamed description shows the
    // reason.
    ASSERT_TRUE(import.ok()) << DescribeChannelsCsvError(import, false);

    // Locations start at 0, so location n is channel n + 1. Frequencies are
    // packed BCD of 10 Hz units, low byte first; tones CTCSS in 0.1 Hz BCD or
    // DCS with 0x80 (and 0x40 inverted) over the octal digits, low byte first;
    // flags: bit 2 narrow, bit 3 high power, bit 4 left out of the scan, on
    // the new document's 0xEB.
    const Record expected[] = {
        // 446.00625 simplex, no tones, narrow, the lower power.
        { 0x25, 0x06, 0x60, 0x44, 0x25, 0x06, 0x60, 0x44, 0xFF, 0xFF, 0xFF, 0xFF, 0xE7, 0xFF, 0xFF, 0xFF },
        // 442.1 + 5 = 447.1, transmit CTCSS 100.0 only.
        { 0x00, 0x00, 0x21, 0x44, 0x00, 0x00, 0x71, 0x44, 0xFF, 0xFF, 0x00, 0x10, 0xEB, 0xFF, 0xFF, 0xFF },
        // 447.225 - 5 = 442.225, CTCSS 123.0 both ways, skipped in the scan.
        { 0x00, 0x25, 0x72, 0x44, 0x00, 0x25, 0x22, 0x44, 0x30, 0x12, 0x30, 0x12, 0xFB, 0xFF, 0xFF, 0xFF },
        // 443.5 + 5 = 448.5, DCS 754 sent normal, received inverted.
        { 0x00, 0x00, 0x35, 0x44, 0x00, 0x00, 0x85, 0x44, 0x54, 0xC7, 0x54, 0x87, 0xEB, 0xFF, 0xFF, 0xFF },
        // 444.0 split 449.0, CTCSS 67.0 sent, DCS 131 normal received, lower power.
        { 0x00, 0x00, 0x40, 0x44, 0x00, 0x00, 0x90, 0x44, 0x31, 0x81, 0x70, 0x06, 0xE3, 0xFF, 0xFF, 0xFF },
    };
    // Only channels 1..5 are compared with the hand-built records. Channel 6 and channel 7 are
    // checked separately below.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ChannelRecord(import.image, i + 1), expected[i]) << "channel " << i + 1;
    // Location 5 is the AM row and is not imported, so channel 6 must still hold the document's
    // own record.
    EXPECT_EQ(ChannelRecord(import.image, 6), ChannelRecord(doc.Image(), 6)) << "the AM row is left out";
    // Duplex "off" keeps the receive frequency 439.0 but leaves the transmit frequency and both
    // tones at 0xFF. The flags byte stays at the new document's 0xEB.
    const Record receiveOnly
        = { 0x00, 0x00, 0x90, 0x43, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEB, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(ChannelRecord(import.image, 7), receiveOnly);

    EXPECT_EQ(Adjustments(import),
        (std::vector<std::string> { "line 7: mode AM cannot be stored in this radio; the row is not imported",
            "Name, Comment dropped: this radio has no place for them" }));
    // channels lists the channels the import writes, in ascending order, without channel 6 because
    // its AM row was left out.
    EXPECT_EQ(import.channels, (std::vector<int> { 1, 2, 3, 4, 5, 7 }));
}

// One Tone/CrossMode/DtcsPolarity combination, with the receive and transmit tone texts the
// document shows for it afterwards.
struct ToneCase
{
    const char* tone;
    const char* cross;
    const char* polarity;
    const char* rxTone; // as the table shows it
    const char* txTone;
};

// Every row has rToneFreq 100.0, cToneFreq 123.0, DtcsCode 754 and RxDtcsCode 131, so the expected
// texts show which field feeds which side. The first polarity letter is transmit and the second is
// receive: RN gives D754I out and D754N in. Under Cross, the left of the arrow is transmit
// (rToneFreq or DtcsCode) and the right is receive (cToneFreq or RxDtcsCode). An empty side is
// Off.
const ToneCase kToneCases[] = {
    { "", "Tone->Tone", "NN", "Off", "Off" },
    { "Tone", "Tone->Tone", "NN", "Off", "100.0" },
    { "TSQL", "Tone->Tone", "NN", "123.0", "123.0" },
    { "DTCS", "Tone->Tone", "RN", "D754N", "D754I" },
    { "Cross", "Tone->Tone", "NN", "123.0", "100.0" },
    { "Cross", "Tone->DTCS", "NR", "D131I", "100.0" },
    { "Cross", "DTCS->Tone", "RN", "123.0", "D754I" },
    { "Cross", "->Tone", "NN", "123.0", "Off" },
    { "Cross", "->DTCS", "RR", "D131I", "Off" },
    { "Cross", "DTCS->", "NN", "Off", "D754N" },
    { "Cross", "DTCS->DTCS", "NR", "D131I", "D754N" },
};

// Each case imports only channel 1 at 441.0 MHz, offset +5, and reads its tones back.
TEST_F(InterchangeTest, EveryToneModeGivesItsTwoTones)
{
    for (const ToneCase& c : kToneCases) {
        // Only Tone, DtcsPolarity and CrossMode change between cases. All other fields are the
        // same fixed values.
        const std::string csv = kHeader + "1,,441.000000,+,5.000000," + c.tone + ",100.0,123.0,754,"
            + c.polarity + ",131," + c.cross + ",FM,5.00,,High,,,,,\n";
        const ChannelCsvImport import = PrepareChannelsCsvImport(doc, csv, 16);
        ASSERT_TRUE(import.ok()) << c.tone << " " << c.cross << ": "
                                 << DescribeChannelsCsvError(import, false);
        // The tones are read from a second document that holds the imported image, because the
        // import result is a separate image and doc itself is not read back.
        CVelmarDoc after;
        after.Image() = import.image;
        EXPECT_EQ(after.GetToneText(1, true), c.rxTone) << c.tone << " " << c.cross;
        EXPECT_EQ(after.GetToneText(1, false), c.txTone) << c.tone << " " << c.cross;
    }
}

// A row that cannot fit (1296 MHz, Location 17 in a 16-channel table, mode DV) is skipped with a
// note instead of rejecting the file. Values that can fit are clamped or snapped the way the table
// does it.
TEST_F(InterchangeTest, RowsItCannotHoldAreListedAndTheRestGoesThroughTheTableRules)
{
    const std::string csv = kHeader
        + "1,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,Low,,,,,\n"
          "2,,1296.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,Low,,,,,\n"
          "17,,440.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,Low,,,,,\n"
          "3,,440.003000,,0.000000,Tone,300.0,88.5,023,NN,023,Tone->Tone,DV,5.00,,Low,,,,,\n"
          "4,,440.003000,,0.000000,Tone,300.0,88.5,023,NN,023,Tone->Tone,,5.00,,,,,,,\n";
    const ChannelCsvImport import = PrepareChannelsCsvImport(doc, csv, 16);
    ASSERT_TRUE(import.ok()) << DescribeChannelsCsvError(import, false);
    // Notes follow file order. A simplex row reports both rxFreq and txFreq because both take the
    // changed value: 440.003 snaps to the 440.005 raster. A tone of 300.0 is clamped to 254.1, the
    // highest tone in the test's own tone list.
    EXPECT_EQ(Adjustments(import),
        (std::vector<std::string> {
            "line 2, channel 1: rxFreq 146.520000 is below the band, stored as 400.00000",
            "line 2, channel 1: txFreq 146.520000 is below the band, stored as 400.00000",
            "line 3: 1296.000000 MHz lies beyond what this radio can hold; the row is not imported",
            "line 4: Location 17 is no channel of the table; the row is not imported",
            "line 5: mode DV cannot be stored in this radio; the row is not imported",
            "line 6, channel 4: rxFreq 440.003000 stored as 440.00500 (channel raster)",
            "line 6, channel 4: txFreq 440.003000 stored as 440.00500 (channel raster)",
            "line 6, channel 4: txTone 300.0 stored as 254.1" }));
    CVelmarDoc after;
    after.Image() = import.image;
    // Channel 1's Power is "Low", which gives high power 0. Channel 4's empty Power leaves the new
    // document's value of 1 in place.
    EXPECT_EQ(after.GetHighPower(1), 0) << "a named Low stays low even alone";
    EXPECT_EQ(after.GetHighPower(4), 1) << "an empty Power keeps the channel's power";
}

struct InterchangeReject
{
    const char* row;
    const char* message;
};

const InterchangeReject kRejects[] = {
    { "x,,441.0,,0,,88.5,88.5,023,NN,023,,FM,5,,High,,,,,", "line 2: Location \"x\" is not a memory number" },
    { "1,,441.O,,0,,88.5,88.5,023,NN,023,,FM,5,,High,,,,,",
        "line 2: Frequency \"441.O\" is not a frequency in MHz such as 146.520000" },
    { "1,,441.0,*,5,,88.5,88.5,023,NN,023,,FM,5,,High,,,,,",
        "line 2: Duplex \"*\" is not empty, +, -, split or off" },
    { "1,,441.0,+,five,,88.5,88.5,023,NN,023,,FM,5,,High,,,,,",
        "line 2: Offset \"five\" is not a frequency in MHz such as 146.520000" },
    { "1,,441.0,-,500,,88.5,88.5,023,NN,023,,FM,5,,High,,,,,",
        "line 2: Frequency minus Offset is below 0 MHz" },
    { "1,,441.0,,0,DCS,88.5,88.5,023,NN,023,,FM,5,,High,,,,,",
        "line 2: Tone \"DCS\" is not empty, Tone, TSQL, DTCS or Cross" },
    { "1,,441.0,,0,TSQL,88.5,,023,NN,023,,FM,5,,High,,,,,",
        "line 2: cToneFreq \"\" is not a CTCSS tone such as 88.5" },
    { "1,,441.0,,0,DTCS,88.5,88.5,089,NN,023,,FM,5,,High,,,,,",
        "line 2: DtcsCode \"089\" is not a DCS code of three octal digits such as 023" },
    { "1,,441.0,,0,DTCS,88.5,88.5,023,NX,023,,FM,5,,High,,,,,",
        "line 2: DtcsPolarity \"NX\" is not two letters N or R such as NR" },
    { "1,,441.0,,0,Cross,88.5,88.5,023,NN,023,Tone=>DTCS,FM,5,,High,,,,,",
        "line 2: CrossMode \"Tone=>DTCS\" is not a cross mode such as Tone->DTCS" },
    { "1,,441.0,,0,,88.5,88.5,023,NN,023,,FM,5,X,High,,,,,", "line 2: Skip \"X\" is not empty, S or P" },
    { "1,,441.0,,0,,88.5,88.5,023,NN,023,,FM,5,,Turbo,,,,,",
        "line 2: Power \"Turbo\" is not a level in watts such as 5.0W, or High, Mid or Low" },
    { "1,,441.0,,0,,88.5,88.5,023,NN,023,,FM,5,,High,,,,", "line 2: 20 fields, but the header has 21" },
    { "1,,441.0,,0,,88.5,88.5,023,NN,023,,FM,5,,High,,,,,\n"
      "1,,442.0,,0,,88.5,88.5,023,NN,023,,FM,5,,High,,,,,",
        "line 3: channel 1 already appears on line 2" },
};

// A rejected file must leave the image byte-for-byte equal to the document's and list no
// adjustments. No change from an earlier part of the file may survive the rejection.
TEST_F(InterchangeTest, ABadRowRejectsTheWholeFileWithLineAndReason)
{
    for (const InterchangeReject& c : kRejects) {
        const ChannelCsvImport import = PrepareChannelsCsvImport(doc, kHeader + c.row + "\n", 16);
        EXPECT_FALSE(import.ok()) << c.row;
        EXPECT_EQ(DescribeChannelsCsvError(import, false), c.message) << c.row;
        EXPECT_EQ(import.image.bytes, doc.Image().bytes);
        EXPECT_TRUE(import.adjustments.empty());
    }
}

// Shows how export picks Duplex and the tone fields from a channel's two frequencies and two
// tones.
TEST_F(InterchangeTest, ExportWritesOffsetsUpTo70MHzAndTheToneModeOfBothTones)
{
    // Column 1 is the receive frequency, 3 the transmit frequency, 2 the receive tone and 4 the
    // transmit tone. The transmit tone is set only when the channel has a transmit frequency,
    // which channel 5 lacks.
    const auto set = [&](int n, const char* rx, const char* tx, const char* rxTone, const char* txTone) {
        CommitFrequency(doc, n, 1, rx);
        CommitFrequency(doc, n, 3, tx);
        CommitTone(doc, n, 2, rxTone);
        if (!doc.IsTxEmpty(n))
            CommitTone(doc, n, 4, txTone);
    };
    set(1, "446.00625", "446.00625", "", "");
    set(2, "440.0", "510.0", "", "88.5");
    set(3, "440.0", "510.0125", "D023N", "D023I");
    set(4, "445.5", "440.5", "123.0", "D754N");
    set(5, "439.0", "", "D131N", "");
    // Options 6, 5 and 7 show up in the export as NFM with step 6.25 on channel 1, Skip "S" on
    // channel 2 and Power "Low" on channel 3.
    SetChannelOption(doc, 1, 6, 1);
    SetChannelOption(doc, 2, 5, 1);
    SetChannelOption(doc, 3, 7, 0);
    // A 70 MHz offset (440 to 510) is written with "+". 70.0125 MHz (to 510.0125) becomes "split"
    // with the absolute transmit frequency. A transmit-only CTCSS tone is "Tone". The same DCS
    // code both ways is "DTCS" with polarity RN. Mixed tones become Cross with a cross mode. A
    // missing transmit frequency is "off". Unused tone fields get the placeholders 88.5, 023 and
    // NN.
    EXPECT_EQ(ExportChannelsInterchange(doc, 16),
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
        "CrossMode,"
        "Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
        "1,,446.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,,High,,,,,\r\n"
        "2,,440.000000,+,70.000000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,High,,,,,\r\n"
        "3,,440.000000,split,510.012500,DTCS,88.5,88.5,023,RN,023,Tone->Tone,FM,5.00,,Low,,,,,\r\n"
        "4,,445.500000,-,5.000000,Cross,88.5,123.0,754,NN,023,DTCS->Tone,FM,5.00,,High,,,,,\r\n"
        "5,,439.000000,off,0.000000,Cross,88.5,88.5,023,NN,131,->DTCS,FM,5.00,,High,,,,,\r\n");
}

// A document as the table's editing rules make it: any mix of empty,
// simplex, split and receive-only channels around the model's band, off-band
// values clamped, every kind of tone, and the options the layout carries.
void RandomDocument(CVelmarDoc& doc, std::mt19937& random)
{
    // The tones cover off (empty text), several CTCSS tones including the highest one, and DCS
    // codes with both polarities.
    static const char* const kTones[]
        = { "", "67.0", "88.5", "123.0", "254.1", "D023N", "D023I", "D754N", "D754I", "D131N" };
    // Returns a value from 0 to n - 1, taken from the shared generator so the sequence repeats
    // from the seed.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The band limits divided by 100000 give whole MHz. For a 400-520 band, lowMHz is 380 and
    // spanMHz is 160, so frequencies fall 20 MHz past each edge (380..539) and clamping gets
    // exercised.
    const int lowMHz = doc.GetBandLowerLimit() / 100000 - 20;
    const int spanMHz = (doc.GetBandUpperLimit() - doc.GetBandLowerLimit()) / 100000 + 40;
    const auto frequency = [&] {
        // 10000 + pick(90000) lies in 10000..99999. Dropping its first digit leaves any four-digit
        // fraction from 0000 to 9999. For example, pick 23456 gives 33456, then "3456", then
        // "445.3456".
        return std::to_string(lowMHz + pick(spanMHz)) + "." + std::to_string(10000 + pick(90000)).substr(1);
    };
    for (int n = 1; n <= 16; ++n) {
        // About one channel in five is left empty, and that channel gets no tones or options.
        if (pick(5) == 0) {
            CommitFrequency(doc, n, 1, "");
            continue;
        }
        CommitFrequency(doc, n, 1, frequency());
        // About a quarter of channels become receive-only and a quarter get their own transmit
        // frequency. The rest keep whatever transmit frequency committing the receive frequency
        // left them.
        switch (pick(4)) {
        case 0:
            CommitFrequency(doc, n, 3, "");
            break;
        case 1:
            CommitFrequency(doc, n, 3, frequency());
            break;
        default:
            break;
        }
        CommitTone(doc, n, 2, kTones[pick(10)]);
        // A transmit tone is only possible when the channel transmits, and then it is set half of
        // the time.
        if (!doc.IsTxEmpty(n) && pick(2))
            CommitTone(doc, n, 4, kTones[pick(10)]);
        // Options 5, 6 and 7 are the ones the export test shows as Skip, Mode and Power. Each gets
        // 0 or 1 at random.
        for (int column : { 5, 6, 7 })
            SetChannelOption(doc, n, column, pick(2));
    }
}

TEST_F(InterchangeTest, ExportThenImportGivesBackTheChannelsOfManyDocuments)
{
    // A fixed seed makes every run build the same 150 documents, so a failure can be reproduced.
    std::mt19937 random(20240601);
    for (int round = 0; round < 150; ++round) {
        // Every model of the catalogue in turn, each with its own band.
        const int model = round % CVelmarDoc::GetCatalogueSize();
        CVelmarDoc source;
        ASSERT_TRUE(source.OnNewDocument());
        source.SelectModel(model);
        RandomDocument(source, random);
        const std::string csv = ExportChannelsInterchange(source, 16);

        // Into the same document: nothing changes, nothing is listed.
        const ChannelCsvImport same = PrepareChannelsCsvImport(source, csv, 16);
        ASSERT_TRUE(same.ok()) << DescribeChannelsCsvError(same, false) << "\n" << csv;
        EXPECT_TRUE(same.adjustments.empty()) << csv;
        // The export must carry every value the document holds, and importing into the source must
        // need no clamping or snapping. Any note or changed byte here means information was lost.
        ASSERT_EQ(same.image.bytes, source.Image().bytes) << csv;

        // Into a new document: every channel byte comes back (the options the
        // layout lacks are the new document's defaults in both).
        CVelmarDoc fresh;
        ASSERT_TRUE(fresh.OnNewDocument());
        fresh.SelectModel(model);
        const ChannelCsvImport into = PrepareChannelsCsvImport(fresh, csv, 16);
        ASSERT_TRUE(into.ok()) << DescribeChannelsCsvError(into, false);
        // Only the 16 channel records are compared. Bytes outside them belong to the fresh
        // document.
        for (int n = 1; n <= 16; ++n)
            ASSERT_EQ(ChannelRecord(into.image, n), ChannelRecord(source.Image(), n))
                << "channel " << n << "\n"
                << csv;
    }
}

} // namespace

namespace {

// Noise in the shape of the layout and of a pasted block: rows of cells drawn
// from what the columns take and from what breaks them. Under the sanitizers
// this finds reads past a field; whatever is accepted changes nothing but the
// channels and the priority channel, and every outcome can be described.
TEST_F(InterchangeTest, NoiseChangesNothingButChannels)
{
    // The cells mix valid values for each column with ones that break it: an out-of-range
    // location, a mistyped 089 DCS code, a lowercase "Nx" polarity, a lone quote, AM.
    static const char* const kCells[]
        = { "", "0", "1", "16", "17", "x", "440.000000", "1296", "5.000000", "+", "-", "split", "off", "Tone",
              "TSQL", "DTCS", "Cross", "88.5", "300", "023", "089", "NR", "RN", "Nx", "Tone->DTCS", "->",
              "DTCS->", "FM", "NFM", "AM", "S", "P", "5.0W", "Low", "High", "\"", "D754I", "No" };
    std::mt19937 random(7);
    // Picks any cell with equal chance using the fixed-seed generator.
    const auto pick = [&] { return std::string(kCells[random() % std::size(kCells)]); };
    // A snapshot of doc's image. Neither prepare call may change doc, so every accepted or
    // rejected image is compared against this.
    const RadioImage before = doc.Image();
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        std::string csv = kHeader;
        std::string block;
        // Each round builds 0..4 rows. A CSV row always has 21 comma-separated fields, while a
        // paste line has 0..12 tab-separated cells, so short and over-wide lines both occur.
        for (int r = 0, rows = static_cast<int>(random() % 5); r < rows; ++r) {
            for (int f = 0; f < 21; ++f)
                csv += (f ? "," : "") + pick();
            csv += "\n";
            for (int f = 0, cells = static_cast<int>(random() % 13); f < cells; ++f)
                block += (f ? "\t" : "") + pick();
            block += "\n";
        }
        // The paste starts at a random row 1..16 and column 1..11, so edges and overflow get
        // reached.
        const ChannelPaste paste = PrepareChannelsPaste(
            doc, block, 1 + static_cast<int>(random() % 16), 1 + static_cast<int>(random() % 11), 16);
        // The import and the paste go through the same checks, so both paths must keep the same
        // rules.
        for (const ChannelCsvImport& import : { PrepareChannelsCsvImport(doc, csv, 16), paste.import }) {
            if (!import.ok()) {
                EXPECT_FALSE(DescribeChannelsCsvError(import, false).empty());
                EXPECT_EQ(import.image.bytes, before.bytes);
                continue;
            }
            ++accepted;
            for (const ChannelCsvAdjustment& adjustment : import.adjustments)
                EXPECT_FALSE(DescribeChannelsCsvAdjustment(adjustment, false).empty());
            for (std::size_t i = 0; i < RadioImage::kSize; ++i) {
                // Channels 1..16 occupy bytes 0x10..0x10F (0x10 + 16 * 16 = 0x110). Every byte
                // outside that range except the priority channel must be unchanged.
                if ((i < 0x10 || i >= 0x110) && i != RadioImage::kPriorityChannel) {
                    ASSERT_EQ(import.image.bytes[i], before.bytes[i]) << "byte " << i << "\n" << csv << block;
                }
            }
        }
    }
    // Requires at least 31 accepted results out of up to 600, so the noise reaches the parts that
    // commit values and not only the error paths.
    EXPECT_GT(accepted, 30) << "the noise must also reach the commit rules";
}

} // namespace
