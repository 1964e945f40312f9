"""Faults a person met at the real window that in-process tests cannot see:
editors painted under the table, Tab leaving the table, the wheel changing
settings without the focus, files dropped on fields typed into them, a file
named from its folder listed without it, a refused file kept as the
document's."""

import os

from harness import fail
from registry import scenario
from steps import (FREQ_EDITOR, OPTION_LIST, TONE_LIST, expect_ink, focus_cell, no_other_window, open_editor,
                   pick_from_cell_list, save_and_expect, typed_shows)

ONE_CHANNEL = ["--channel", "1", "rxFreq=446.00625"]


@scenario
def frequency_editor_shows_typing_and_keeps_the_caret(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    cell = s.cell(1, 1)
    editor = open_editor(s, 1, 1, FREQ_EDITOR)
    area = cell.inset(3)
    shot = s.shot("editor-open")
    # The cell's text is selected; each digit typed shows at once.
    for digit in "43":
        s.type(digit)
        shot = typed_shows(s, shot, area, "the typed %s to show in the cell" % digit)
    # A click inside the open editor places the caret; it selects nothing again.
    s.click(editor["rect"].at(0.85, 0.5))
    s.type("5")
    typed_shows(s, shot, area, "the typed 5 to show in the cell")
    s.key("Return")
    s.wait_map(lambda m: m.focus == "ctl1016", "Enter to end the edit")
    save_and_expect(s, data, [ONE_CHANNEL], ["--channel", "1", "rxFreq=435"])


@scenario
def tone_list_drops_down_with_the_mouse(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    before = pick_from_cell_list(s, 1, 2, TONE_LIST, "88.5")
    typed_shows(s, before, s.cell(1, 2).inset(3), "the chosen tone in the cell")
    s.key("Return")
    save_and_expect(s, data, [ONE_CHANNEL], ["--channel", "1", "rxTone=88.5"])


@scenario
def tone_list_shows_what_the_arrow_keys_choose(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    focus_cell(s, 1, 1)
    s.key("Right", "Return")
    s.wait_map(lambda m: m.focus == "ctl%d" % TONE_LIST, "Enter to open the tone list")
    area = s.cell(1, 2).inset(3)
    shot = s.shot("tone-list-open")
    for step in range(2):
        s.key("Down")
        shot = typed_shows(s, shot, area, "arrow key %d to show the next tone" % (step + 1))
    s.key("Return")
    save_and_expect(s, data, [ONE_CHANNEL], ["--channel", "1", "rxTone=69.3"])


@scenario
def option_list_drops_down_with_the_mouse(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    pick_from_cell_list(s, 1, 7, OPTION_LIST, "Low")
    s.key("Return")
    save_and_expect(s, data, [ONE_CHANNEL], ["--channel", "1", "highPower=0"])


@scenario
def tab_keys_stay_in_the_table(s):
    sets = [ONE_CHANNEL, ["--channel", "16", "rxFreq=440"]]
    data = s.data_file("a.dig", *sets)
    s.start(data)
    # Tab in the last cell: no move, and the next arrow key still moves in the table.
    focus_cell(s, 16, 11)
    before = s.shot("last-cell")
    s.key("Tab", "Up")
    s.wait_screen("Up after Tab to move the focus frame to (15, 11)",
                  lambda now: now.changed(before, s.cell(15, 11)) > 20)
    # Shift+Tab in the first data cell: the same, and Return opens the cell's editor.
    focus_cell(s, 1, 1)
    before = s.shot("first-cell")
    s.key("shift+Tab", "Down")
    s.wait_screen("Down after Shift+Tab to move the focus frame to (2, 1)",
                  lambda now: now.changed(before, s.cell(2, 1)) > 20)
    s.key("Up", "Return")
    m = s.wait_map(lambda m: m.focus == "ctl%d" % FREQ_EDITOR, "Return to open the editor of (1, 1)")
    no_other_window(s, m)
    s.key("Escape")
    # Ctrl+Tab is the way out of the table, to the next control.
    s.wait_map(lambda m: m.focus == "ctl1016", "the table to get the focus back")
    s.key("ctrl+Tab")
    s.wait_map(lambda m: m.focus == "ctl1022", "Ctrl+Tab to move on to the band list")
    s.save()
    s.assert_same_bytes(data, s.data_file("b.dig", *sets))


@scenario
def wheel_changes_only_the_list_with_the_focus(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    m = s.start(data)
    focus_cell(s, 1, 1)
    squelch, band, beep = s.control(1032)["rect"], s.control(1022)["rect"], s.control(1023)["rect"]
    before = s.shot("before-wheel")
    s.wheel(squelch, -2)
    s.wheel(band, -2)
    # A click on the beep box after the wheel: once its tick shows, the wheel
    # events before it have been handled.
    s.click(beep)
    after = s.wait_screen("the beep box to be ticked", lambda now: now.changed(before, beep) > 5)
    for name, rect in (("squelch", squelch), ("band", band)):
        if after.changed(before, rect.inset(2)) > 0:
            fail("the wheel over the %s list without the focus changed it" % name)
    no_other_window(s, s.map())
    # With the focus the list takes the wheel: one notch towards the user, the next entry.
    s.click(squelch)
    s.wait_map(lambda m: any(w["items"] for w in m.others()), "the squelch list to drop down")
    s.key("Escape")
    s.wait_map(lambda m: m.focus == "ctl1032" and not m.others(), "the squelch list to keep the focus")
    before = s.shot("squelch-focused")
    s.wheel(squelch, -1)
    s.wait_screen("the squelch list to show the next entry",
                  lambda now: now.changed(before, squelch.inset(3)) > 5)
    save_and_expect(s, data, [ONE_CHANNEL], ["beep=1", "squelchLevel=4"])


@scenario
def dropped_files_open_wherever_they_land(s):
    a_sets = [ONE_CHANNEL, ["readPassword=1234"]]
    a = s.data_file("a.dig", *a_sets)
    b = s.data_file("b.dig", ["--channel", "2", "rxFreq=440"])
    s.start(a)
    first, second = s.cell(1, 1), s.cell(2, 1)
    expect_ink(s, first, "channel 1 of a.dig in the table")
    # On the read password field: the file opens; the field shows b.dig's (empty) password.
    password = s.control(1042)["rect"]
    if s.drag(password, file=b) == "ignore":
        fail("the window refused a file dropped on the read password field")
    expect_ink(s, first, "b.dig's empty channel 1 after the drop on the password field", present=False)
    expect_ink(s, second, "b.dig's channel 2")
    expect_ink(s, password, "b.dig's empty password in its field", present=False)
    # On a list, on the table and on an open editor alike.
    s.drag(s.control(1032)["rect"], file=a)
    expect_ink(s, first, "a.dig's channel 1 after the drop on the squelch list")
    s.drag(s.cell(5, 5), file=b)
    expect_ink(s, first, "b.dig's empty channel 1 after the drop on the table", present=False)
    editor = open_editor(s, 2, 1, FREQ_EDITOR)

    def editor_still_open():
        if s.map().focus != "ctl%d" % FREQ_EDITOR:
            fail("the editor of (2, 1) closed before the drop")
    s.drag(editor["rect"], file=a, over=editor_still_open)
    expect_ink(s, first, "a.dig's channel 1 after the drop on the open editor")
    s.wait_map(lambda m: m.widget("ctl%d" % FREQ_EDITOR) is None, "the editor to close")
    # Plain text dropped on a field is filtered like typed text; leaving the field stores it.
    s.drag(s.control(1040)["rect"], text="12x#AB9")
    s.click(s.cell(3, 1))
    s.key("Escape")
    s.save()
    s.assert_same_bytes(a, s.expected(s.data_file("c.dig", *a_sets), "want.dig", ["txStartCode=12AB9"]))


FILE_MENU, ID_RECENT_FILE_1, ID_FILE_SAVE_AS = 0, 57616, 57604


@scenario
def a_file_named_from_its_folder_is_reopened_from_anywhere(s):
    """Started in one folder with a relative name, the file is listed in the
    recent files by its whole path: started in another folder that holds a
    file of the same name, the recent entry opens the first one."""
    one, two = os.path.join(s.work, "one"), os.path.join(s.work, "two")
    os.makedirs(one)
    os.makedirs(two)
    wanted = s.data_file(os.path.join("one", "a.dig"), ONE_CHANNEL)
    other = s.data_file(os.path.join("two", "a.dig"))
    s.start("a.dig", cwd=one)
    expect_ink(s, s.cell(1, 1), "channel 1 of one/a.dig")
    s.quit()
    s.start(cwd=two)
    first = s.cell(1, 1)
    expect_ink(s, first, "an empty table at start", present=False)
    s.menu(FILE_MENU, ID_RECENT_FILE_1)
    expect_ink(s, first, "channel 1 of one/a.dig, opened from the recent files in another folder")
    # Saved where it came from; the file of the same name here is left alone.
    s.assert_same_bytes(other, s.data_file("empty.dig"))
    s.save()
    s.assert_same_bytes(wanted, s.data_file("want.dig", ONE_CHANNEL))
    s.assert_same_bytes(other, s.data_file("empty.dig"))


@scenario
def a_refused_file_is_not_the_document(s):
    """A file that is not a radio data file is refused with a message; the
    document stays untitled, so Save asks for a name instead of offering to
    write the empty radio image over the refused file, and the file is not
    among the recent files."""
    notes = os.path.join(s.work, "notes.dig")
    with open(notes, "wb") as f:
        f.write(b"Shopping list: milk, bread, a new antenna.\n" * 40)
    with open(notes, "rb") as f:
        kept = f.read()
    s.start(notes, message=True)
    s.key("Return")
    s.wait_no_window("the message to close")
    s.wait_main()
    s.key("ctrl+s")
    window = s.wait_window("what Save opens")
    if window["cls"] != "QFileDialog":
        fail("Save opened %s '%s', not the dialog that asks for a file name"
             % (window["cls"], window["title"]))
    s.key("Escape")
    s.wait_no_window("the file dialog to close")
    with open(notes, "rb") as f:
        if f.read() != kept:
            fail("the refused file was written")
    if "notes.dig" in s.user_settings():
        fail("the refused file is among the recent files")
