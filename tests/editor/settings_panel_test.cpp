// The settings panel on the real form: lists filled from their sources with
// the stored values shown through the read limits, every change stored at
// once, the model change with its question, the priority list, the code and
// password fields with their commits, and the password field's visibility.

#include "editor/editor_fixture.h"
#include "editor/password_edit.h"
#include "editor/ptt_id_code_edit.h"
#include "grid/grid_ctrl.h"
#include "model/radio_image.h"
#include "model/velmar_doc.h"
#include "settings/lang_string.h"
#include "support/temp_dir.h"
#include "templates/command_ids.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <array>
#include <cstdint>

namespace {

// Fixture for the panel tests: each test starts with the editor already shown over the fixture's
// document, so controls can be looked up by their numeric ids at once.
class SettingsPanel : public EditorFixture {
protected:
    void SetUp() override
    {
        // The base setup has to run first, since Start shows the editor over what that setup
        // prepared.
        EditorFixture::SetUp();
        Start();
    }
    // Looks up the combo box with the given control id through the fixture's Control lookup.
    QComboBox* List(int id) const { return Control<QComboBox>(id); }
    // Asks the document to update every view, which makes the panel read all stored values again;
    // tests call it after writing to the document or to the language file.
    void Refresh() { doc->UpdateAllViews(nullptr); }
};

TEST_F(SettingsPanel, ListsAreFilledFromTheirSources)
{
    // Each entry names a list by control id, with its expected item count and the texts of its
    // first and last items, so both ends of each source are checked.
    const struct {
        int id;
        int count;
        const char* first;
        const char* last;
    } lists[] = {
        {1022, 2, "400-520MHz", "136-174MHz"},
        {1026, 3, "Off", "Chinese"},
        {1030, 4, "Off", "Begin and end"},
        {1032, 10, "0", "9"},
        {1034, 16, "Monitor", "Off"},
        {1044, 16, "Monitor", "Off"},
        {1054, 16, "Monitor", "Off"},
        {1056, 16, "Monitor", "Off"},
        {1036, 11, "Off", "300"},
        {1038, 10, "Off", "9"},
        {1048, 2, "Time operated", "Carrier operated"},
        {1050, 6, "0.5", "3.0"},
    };
    // ASSERT stops at the first list with the wrong count, before itemText is asked for an index
    // that may not exist; the id is streamed so a failure names the list.
    for (const auto& l : lists) {
        QComboBox* list = List(l.id);
        ASSERT_EQ(list->count(), l.count) << l.id;
        EXPECT_EQ(list->itemText(0), QString::fromUtf8(l.first)) << l.id;
        EXPECT_EQ(list->itemText(l.count - 1), QString::fromUtf8(l.last)) << l.id;
    }
    // The labels carry the language file's texts.
    EXPECT_EQ(view->GetDlgItem(1021)->property("text").toString(), QString::fromStdString(LoadResourceText(1021)));
    // Guards against a pass where both sides are empty, since an empty label would also equal an
    // empty resource text.
    EXPECT_FALSE(LoadResourceText(1021).empty());
}

// One read-limit case: the byte written at offset in the image, the list that shows it and the
// index that list is expected to select.
struct ClampCase {
    const char* name;
    std::size_t offset;
    std::uint8_t stored;
    int list;
    int index;  // -1: nothing selected
};

// Gives each case its name in test output instead of a dump of its bytes.
void PrintTo(const ClampCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadLimits : public SettingsPanel, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ReadLimits, StoredValueIsShownThroughTheReadLimit)
{
    const ClampCase& c = GetParam();
    // The byte is written straight into the image, bypassing the setters, so values outside a
    // list's range can be placed.
    doc->Image().bytes[c.offset] = c.stored;
    Refresh();
    EXPECT_EQ(List(c.list)->currentIndex(), c.index);
    // Showing a value never corrects the image.
    EXPECT_EQ(doc->Image().bytes[c.offset], c.stored);
    // Refresh alone must not mark the document as changed.
    EXPECT_FALSE(doc->IsModified());
}

// Two behaviours are checked: timeout, squelch and side-key lists show an out-of-range byte as
// their last item (12 on the 11-item timeout list shows index 10, 200 on the 10-item squelch list
// shows index 9), while the vox delay list selects nothing for any value past its six entries.
const ClampCase kClampCases[] = {
    {"TxTimeoutAboveLastShowsLast", RadioImage::kTxTimeout, 12, 1036, 10},
    {"SquelchFarAboveShowsNine", RadioImage::kSquelchLevel, 200, 1032, 9},
    {"SideKeyAboveShowsLast", RadioImage::kSideKey2Long, 0x40, 1056, 15},
    {"VoxDelayInRange", RadioImage::kVoxDelay, 2, 1050, 2},
    // The sixth delay has no entry: nothing is selected rather than a wrong one.
    {"VoxDelaySixSelectsNothing", RadioImage::kVoxDelay, 6, 1050, -1},
    {"VoxDelayFarAboveSelectsNothing", RadioImage::kVoxDelay, 0xFF, 1050, -1},
};

// The name generator uses each case's name, so every instance is reported by it.
INSTANTIATE_TEST_SUITE_P(Cases, ReadLimits, ::testing::ValuesIn(kClampCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPanel, EverySelectionChangeIsStoredAndMarksModified)
{
    // Pairs each list id with its document getter and setter, called through member pointers.
    struct Field {
        int id;
        int (CVelmarDoc::*get)() const;
        void (CVelmarDoc::*set)(int);
    };
    const Field fields[] = {
        {1026, &CVelmarDoc::GetVoiceAnnunciation, &CVelmarDoc::SetVoiceAnnunciation},
        {1030, &CVelmarDoc::GetPttId, &CVelmarDoc::SetPttId},
        {1032, &CVelmarDoc::GetSquelchLevel, &CVelmarDoc::SetSquelchLevel},
        {1034, &CVelmarDoc::GetSideKey1, &CVelmarDoc::SetSideKey1},
        {1044, &CVelmarDoc::GetSideKey2, &CVelmarDoc::SetSideKey2},
        {1054, &CVelmarDoc::GetSideKey1Long, &CVelmarDoc::SetSideKey1Long},
        {1056, &CVelmarDoc::GetSideKey2Long, &CVelmarDoc::SetSideKey2Long},
        {1036, &CVelmarDoc::GetTxTimeout, &CVelmarDoc::SetTxTimeout},
        {1038, &CVelmarDoc::GetVoxLevel, &CVelmarDoc::SetVoxLevel},
        {1048, &CVelmarDoc::GetScanMode, &CVelmarDoc::SetScanMode},
        {1050, &CVelmarDoc::GetVoxDelay, &CVelmarDoc::SetVoxDelay},
    };
    // Every field starts at 0 so that one Down key moves each list to index 1, and the expected
    // stored value is 1 for all of them.
    for (const Field& f : fields)
        (doc.get()->*f.set)(0);
    Refresh();
    for (const Field& f : fields) {
        // The flag is cleared before each list so that IsModified after the key press can only
        // come from that list.
        doc->SetModifiedFlag(false);
        QComboBox* list = List(f.id);
        // The key needs the focus on the list; Down on a closed combo box selects the next item.
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ((doc.get()->*f.get)(), 1) << f.id;
        EXPECT_TRUE(doc->IsModified()) << f.id;
    }
    // A refresh rebuilds the lists without storing anything.
    doc->SetModifiedFlag(false);
    Refresh();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SettingsPanel, LongLanguageSectionsAreCutToWhatTheFieldHolds)
{
    // The language file is edited on disk and the panel reloads it on Refresh.
    std::string lang = TempDir::ReadFile(LanguagePath());
    // Inserts lines right after the first occurrence of the anchor text; an anchor that is not
    // found fails the test.
    const auto insertAfter = [&lang](const std::string& anchor, const std::string& lines) {
        const std::size_t at = lang.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        lang.insert(at + anchor.size(), lines);
    };
    // Each anchor is the last line of a section, so the added entries extend the scan mode, voice,
    // PTT ID and side key sections past what their fields hold.
    insertAfter("1=Carrier operated\n", "2=Third mode\n3=Fourth mode\n");
    insertAfter("2=Chinese\n", "3=Spanish\n");
    insertAfter("3=Begin and end\n", "4=Twice\n");
    insertAfter("15=Off\n", "16=Seventeenth\n");
    TempDir::WriteFile(LanguagePath(), lang);
    Refresh();
    // The counts stay at 2, 3, 4 and 16, the same as in the first test, so the added lines are
    // dropped.
    EXPECT_EQ(List(1048)->count(), 2);
    EXPECT_EQ(List(1026)->count(), 3);
    EXPECT_EQ(List(1030)->count(), 4);
    EXPECT_EQ(List(1034)->count(), 16);

    // The last scan mode sets only its own bit.
    const std::uint8_t flagsBefore = doc->Image().bytes[RadioImage::kSettingFlags];
    List(1048)->setFocus(Qt::TabFocusReason);
    // End selects the last of the two scan modes, index 1.
    QTest::keyClick(List(1048), Qt::Key_End);
    EXPECT_EQ(doc->GetScanMode(), 1);
    EXPECT_EQ(doc->Image().bytes[RadioImage::kSettingFlags] & ~0x40, flagsBefore & ~0x40);
}

TEST_F(SettingsPanel, CheckBoxesStoreTheirBits)
{
    // The two boxes start in opposite states so a click on one shows that the other's bit is left
    // alone.
    doc->SetBeep(0);
    doc->SetBatterySave(1);
    Refresh();
    auto* beep = Control<QCheckBox>(1023);
    auto* battery = Control<QCheckBox>(1024);
    EXPECT_FALSE(beep->isChecked());
    EXPECT_TRUE(battery->isChecked());
    // The click lands six pixels in from the left at mid height, on the box's indicator.
    QTest::mouseClick(beep, Qt::LeftButton, {}, QPoint(6, beep->height() / 2));
    EXPECT_EQ(doc->GetBeep(), 1);
    EXPECT_EQ(doc->GetBatterySave(), 1);
    EXPECT_TRUE(doc->IsModified());
    // Clicking the battery box clears its bit and leaves the beep bit set.
    QTest::mouseClick(battery, Qt::LeftButton, {}, QPoint(6, battery->height() / 2));
    EXPECT_EQ(doc->GetBatterySave(), 0);
    EXPECT_EQ(doc->GetBeep(), 1);
}

TEST_F(SettingsPanel, PriorityListOffersNonEmptyChannelsAndStoresTheChoice)
{
    QComboBox* list = List(1046);
    // Four entries: "Off" followed by three channels, with the fixture's priority channel 2 shown
    // selected.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Off"));
    EXPECT_EQ(list->currentText(), QStringLiteral("2"));

    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_End);
    // The last entry is channel 5, stored in the image as 4, one below the channel number.
    EXPECT_EQ(doc->GetPriorityChannel(), 5);
    EXPECT_EQ(doc->Image().bytes[RadioImage::kPriorityChannel], 4);
    EXPECT_TRUE(doc->IsModified());
    QTest::keyClick(list, Qt::Key_Home);
    // Home selects "Off", which is stored as 0xFF.
    EXPECT_EQ(doc->Image().bytes[RadioImage::kPriorityChannel], 0xFF);
}

TEST_F(SettingsPanel, EmptyPriorityChannelSelectsNoEntry)
{
    // Channel 10 is empty; a search by leading digits would wrongly pick "1".
    doc->SetPriorityChannel(10);
    Refresh();
    EXPECT_EQ(List(1046)->currentIndex(), -1);
    // Channel 3 is expected to select nothing as well, and the stored priority stays 3, so showing
    // the list does not correct it.
    doc->SetPriorityChannel(3);
    Refresh();
    EXPECT_EQ(List(1046)->currentIndex(), -1);
    EXPECT_EQ(doc->GetPriorityChannel(), 3);
}

TEST_F(SettingsPanel, CancelledModelChangeLeavesEverything)
{
    // A full copy of the image, compared byte for byte after the cancel.
    const RadioImage before = doc->Image();
    // The queued answer is given to the next message box the fixture intercepts; boxes records
    // each one shown.
    answers.push_back(IDCANCEL);
    QComboBox* range = List(1022);
    range->setFocus(Qt::TabFocusReason);
    // Down on the band list asks about the model change before anything is stored.
    QTest::keyClick(range, Qt::Key_Down);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadLangString("IDS_CONFIRM_FREQ"));
    EXPECT_EQ(boxes[0].caption, "Confirm");
    // The box's type flags, checked as the fixture records them.
    EXPECT_EQ(boxes[0].type, 0x31u);
    // After the cancel the list is back on the old band, the image and modified flag are
    // unchanged, and the grid still shows channel 1's frequency.
    EXPECT_EQ(range->currentIndex(), 0);
    EXPECT_TRUE(doc->Image().bytes == before.bytes);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Cell(1, 1), QStringLiteral("446.00625"));
}

TEST_F(SettingsPanel, ConfirmedModelChangeResetsTheDocument)
{
    // IDOK accepts the question, so the model change goes through.
    answers.push_back(IDOK);
    QComboBox* range = List(1022);
    range->setFocus(Qt::TabFocusReason);
    QTest::keyClick(range, Qt::Key_Down);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(doc->GetModelIndex(), 1);
    EXPECT_EQ(range->currentIndex(), 1);
    EXPECT_TRUE(doc->IsModified());
    // The reset empties all 16 channels, clears their frequency cells and makes column 2 read-only
    // on every empty row.
    for (int r = 1; r <= 16; ++r) {
        EXPECT_TRUE(doc->IsRxEmpty(r)) << r;
        EXPECT_TRUE(Cell(r, 1).isEmpty()) << r;
        EXPECT_TRUE(ReadOnly(r, 2)) << r;
    }
    // With no channels left the priority resets to 0 and its list holds only "Off".
    EXPECT_EQ(doc->GetPriorityChannel(), 0);
    EXPECT_EQ(List(1046)->count(), 1);
    // The new model's band applies to the next entry.
    EnterFrequency(1, 1, QStringLiteral("446"), Qt::Key_Return);
    EXPECT_EQ(doc->GetFreqText(1, true), "174.00000");
}

TEST_F(SettingsPanel, PttCodeFieldsCommitOnlyChangedBytes)
{
    // Fifteen code bytes with 0xFF filling the unused places; the first three are shown as "12A".
    const std::uint8_t code[15] = {1, 2, 10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    doc->SetPttCode(true, code);
    // The flag is cleared so the focus visit below can be checked to store nothing.
    doc->SetModifiedFlag(false);
    Refresh();
    // 1040 is the start code, read with true; 1052 is the end code, read with false.
    auto* start = Control<CPttIdCodeEdit>(1040);
    auto* end = Control<CPttIdCodeEdit>(1052);
    EXPECT_EQ(start->text(), QStringLiteral("12A"));
    EXPECT_EQ(start->maxLength(), 15);

    // Visiting the field without a change stores nothing.
    start->setFocus(Qt::TabFocusReason);
    FocusElsewhere();
    EXPECT_FALSE(doc->IsModified());

    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key_End);
    // The field keeps "3" and drops "x", so one byte, 3, is appended after the existing three.
    QTest::keyClicks(start, QStringLiteral("x3"));
    // The commit happens when the focus leaves the field.
    FocusElsewhere();
    std::uint8_t stored[15];
    doc->GetPttCode(true, stored);
    const std::array<std::uint8_t, 15> expected = {1, 2, 10, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stored));
    EXPECT_TRUE(doc->IsModified());

    // Lower-case letters store the same bytes as capitals.
    doc->SetModifiedFlag(false);
    end->setFocus(Qt::TabFocusReason);
    // In the end field "a" is stored as 10, the same byte "A" gave in the start field, and the
    // place after the three typed bytes holds 0xFF.
    QTest::keyClicks(end, QStringLiteral("12a"));
    FocusElsewhere();
    doc->GetPttCode(false, stored);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[1], 2);
    EXPECT_EQ(stored[2], 10);
    EXPECT_EQ(stored[3], 0xFF);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SettingsPanel, PasswordFieldCommitsOnlyChangedBytes)
{
    // The password field is shown in this fixture, masks its text and holds six characters.
    auto* password = Control<CPasswordEdit>(1042);
    EXPECT_TRUE(password->isVisible());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 6);

    password->setFocus(Qt::TabFocusReason);
    // Eight characters are typed; "!" and "_" are refused, leaving six that fit the limit.
    QTest::keyClicks(password, QStringLiteral("ab!9Z_yq"));
    EXPECT_EQ(password->text(), QStringLiteral("ab9Zyq"));
    FocusElsewhere();
    std::uint8_t stored[6];
    doc->GetReadPassword(stored);
    // The six bytes stored for "ab9Zyq", in the order of the characters.
    const std::array<std::uint8_t, 6> expected = {36, 37, 9, 35, 60, 52};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stored));
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(false);
    // A visit with no edit must not store anything or mark the document changed.
    password->setFocus(Qt::TabFocusReason);
    FocusElsewhere();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SettingsPanel, PasswordShowsUpToTheFirstByteOutsideTheAlphabet)
{
    // The first two bytes give the shown "z0"; the third, 62, ends the text, so the 5 after it is
    // not shown.
    const std::uint8_t bytes[6] = {61, 0, 62, 5, 0xFF, 0xFF};
    doc->SetReadPassword(bytes);
    Refresh();
    EXPECT_EQ(Control<CPasswordEdit>(1042)->text(), QStringLiteral("z0"));
}

TEST_F(EditorFixture, PasswordFieldHiddenWhenTheSettingIsNotOne)
{
    // Start is called twice with a different second setting; 1041 hides and shows along with the
    // password field 1042.
    Start(EditorSettings("16", "0"));
    EXPECT_FALSE(view->GetDlgItem(1042)->isVisible());
    EXPECT_FALSE(view->GetDlgItem(1041)->isVisible());
    Start(EditorSettings("16", "1"));
    EXPECT_TRUE(view->GetDlgItem(1042)->isVisible());
    EXPECT_TRUE(view->GetDlgItem(1041)->isVisible());
}

} // namespace

namespace {
// Sends one wheel event; true when the target accepted it (an ignored one
// goes on to the parent widgets when it comes from the user).
bool Wheel(QWidget* target, int delta)
{
    // The event is placed at the widget's centre, with local and global positions that agree.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // A vertical angle delta with no pixel delta; the last argument leaves the direction not
    // inverted.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}
}

// The wheel goes to the list with the keyboard focus: another list leaves it
// to its parents and changes nothing (on the band list: no question).
TEST_F(SettingsPanel, WheelChangesOnlyTheListWithTheFocus)
{
    // The grid takes the focus so that neither list has it.
    Grid()->setFocus();
    for (int id : { 1032, 1022 }) {
        const int before = List(id)->currentIndex();
        // -120 is one notch toward the user; the band list is included so its model question can
        // be checked not to appear.
        EXPECT_FALSE(Wheel(List(id), -120)) << id;
        EXPECT_EQ(List(id)->currentIndex(), before) << id;
        // A list with wheel focus would take the focus from the wheel, so its policy must be
        // something else.
        EXPECT_NE(List(id)->focusPolicy(), Qt::WheelFocus) << id;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(doc->IsModified());

    const int before = List(1032)->currentIndex();
    // Once the list has the focus, one notch moves it one entry down and stores the value.
    List(1032)->setFocus();
    EXPECT_TRUE(Wheel(List(1032), -120));
    EXPECT_EQ(List(1032)->currentIndex(), before + 1);
    EXPECT_TRUE(doc->IsModified());
}
