"""Whole channels and blocks of cells as a person moves them: a block of
three channels out to a spreadsheet through the clipboard and back, a sort
from the Edit menu, a move with Ctrl+Up and back with Ctrl+Down, an insert
from the table's pop-up menu that asks before a channel falls off the end;
each undone with one Ctrl+Z. Judged by the clipboard's text, the screen
and the saved bytes."""

from harness import fail, wait_for
from registry import scenario
from steps import expect_ink

EDIT_MENU = 1
ID_CHANNEL_INSERT, ID_CHANNEL_SORT = 32785, 32789


def shift_click(s, where):
    s.xdotool("keydown", "shift")
    try:
        s.click(where)
    finally:
        s.xdotool("keyup", "shift")


def select_rows(s, first, last):
    """A click on the first row's header, Shift+click on the last one's."""
    before = s.shot("before-select")
    s.click(s.cell(first, 0))
    if last != first:
        shift_click(s, s.cell(last, 0))
    s.wait_map(lambda m: m.focus == "ctl1016", "the table to take the focus")
    # The selected rows show in the highlight colour, across every column.
    for row in range(first, last + 1):
        area = s.cell(row, 9).inset(3)
        s.wait_screen("row %d to show as selected" % row, lambda now: now.changed(before, area) > area.w * area.h // 2)


def save_matches(s, data, want, what):
    s.save()
    s.assert_same_bytes(data, want)
    print("  saved file matches: %s" % what, flush=True)


def undo_restores(s, data, original, watched):
    """One Ctrl+Z changes the watched cell back and the file saves as it was."""
    s.focus_window(s.map().main())
    after = s.shot("before-undo")
    s.key("ctrl+z")
    s.wait_screen("Ctrl+Z to show the table as before", lambda now: now.changed(after, watched) > 10, label="undone")
    save_matches(s, data, original, "one Ctrl+Z undid the whole action")


THREE = [["--channel", "1", "rxFreq=439.125", "rxTone=88.5"],
         ["--channel", "2", "rxFreq=440", "txFreq=445", "txTone=D023N", "narrowBand=1"],
         ["--channel", "3", "rxFreq=446.00625", "rxTone=D754I", "highPower=0"]]


@scenario
def three_channels_through_a_spreadsheet_and_back(s):
    data = s.data_file("a.dig", *THREE)
    original = s.expected(data, "original.dig")
    s.start(data)
    select_rows(s, 1, 3)
    s.key("ctrl+Insert")
    # What a spreadsheet receives: one line per channel, the cells the table shows.
    rows = ["439.12500\t88.5\t439.12500\t88.5\tYes\tWide\tHigh\tNo\tNo\tNo\tNo",
            "440.00000\tOff\t445.00000\tD023N\tYes\tNarrow\tHigh\tNo\tNo\tNo\tNo",
            "446.00625\tD754I\t446.00625\tD754I\tYes\tWide\tLow\tNo\tNo\tNo\tNo"]
    copied = "".join(r + "\n" for r in rows)
    wait_for("Ctrl+Insert to put the three rows on the clipboard", lambda: s.clipboard() == copied)

    # Edited there (a new receive frequency, out of the scan) and copied back.
    rows[1] = rows[1].replace("440.00000", "441.5").replace("\tYes\tNarrow", "\tNo\tNarrow")
    s.set_clipboard("".join(r + "\n" for r in rows))
    select_rows(s, 6, 6)
    s.key("shift+Insert")
    for row in (6, 7, 8):
        expect_ink(s, s.cell(row, 1), "channel %d pasted" % row)
    want = s.expected(data, "want.dig", ["--channel", "6", "rxFreq=439.125", "rxTone=88.5"],
                      ["--channel", "7", "rxFreq=441.5", "txFreq=445", "txTone=D023N", "narrowBand=1", "option5=1"],
                      ["--channel", "8", "rxFreq=446.00625", "rxTone=D754I", "highPower=0"])
    save_matches(s, data, want, "the block pasted into channels 6-8")
    undo_restores(s, data, original, s.cell(7, 1).inset(3))


@scenario
def sort_by_receive_frequency_from_the_edit_menu(s):
    sets = [["--channel", "1", "rxFreq=446"], ["--channel", "2", "rxFreq=440", "txFreq=445"],
            ["--channel", "4", "rxFreq=435", "rxTone=67.0"], ["priorityChannel=1"]]
    data = s.data_file("a.dig", *sets)
    original = s.expected(data, "original.dig")
    s.start(data)
    first = s.cell(1, 1).inset(3)
    before = s.shot("unsorted")
    s.menu(EDIT_MENU, ID_CHANNEL_SORT)
    s.wait_screen("the sorted table", lambda now: now.changed(before, first) > 10)
    expect_ink(s, s.cell(4, 1), "the empty channel moved to the end", present=False)
    # Built field by field in the sorted order; the priority channel followed its channel.
    want = s.data_file("want.dig", ["--channel", "1", "rxFreq=435", "rxTone=67.0"],
                       ["--channel", "2", "rxFreq=440", "txFreq=445"], ["--channel", "3", "rxFreq=446"],
                       ["priorityChannel=3"])
    save_matches(s, data, want, "sorted, empty channels last, priority channel 3")
    undo_restores(s, data, original, first)


@scenario
def move_a_channel_up_and_back_down(s):
    sets = [["--channel", "1", "rxFreq=441"], ["--channel", "2", "rxFreq=442"],
            ["--channel", "3", "rxFreq=443", "rxTone=88.5"], ["priorityChannel=3"]]
    data = s.data_file("a.dig", *sets)
    original = s.expected(data, "original.dig")
    s.start(data)
    select_rows(s, 3, 3)
    before = s.shot("before-move")
    s.key("ctrl+Up")
    tone = s.cell(2, 2).inset(3)
    s.wait_screen("channel 3's tone to show in row 2", lambda now: now.changed(before, tone) > 10)
    # The selection went with the channel: row 2 is highlighted now, row 3 not.
    moved = s.shot("moved")
    if moved.changed(before, s.cell(2, 9).inset(3)) < 10 or moved.changed(before, s.cell(3, 9).inset(3)) < 10:
        fail("the selection did not follow the moved channel to row 2")
    want = s.data_file("want.dig", ["--channel", "1", "rxFreq=441"], ["--channel", "2", "rxFreq=443", "rxTone=88.5"],
                       ["--channel", "3", "rxFreq=442"], ["priorityChannel=2"])
    save_matches(s, data, want, "channel 3 moved to 2, the priority channel with it")
    # Ctrl+Down takes the selected channel back, the priority channel with it.
    s.focus_window(s.map().main())
    up = s.shot("before-move-down")
    s.key("ctrl+Down")
    s.wait_screen("channel 3's tone to leave row 2", lambda now: now.changed(up, tone) > 10)
    save_matches(s, data, original, "channel 2 moved back down to 3")
    # Each move is its own undo step.
    undo_restores(s, data, want, tone)
    undo_restores(s, data, original, tone)


def insert_question(s):
    box = s.wait_window("the question before a channel is lost")
    texts = " ".join(w["text"] for w in box["widgets"])
    if "channel 16 (450.00000 MHz)" not in texts:
        fail("the question does not name channel 16 that would be lost: %s" % texts)
    s.shot("question")
    return box


@scenario
def insert_from_the_pop_up_asks_before_a_channel_falls_off(s):
    sets = [["--channel", "1", "rxFreq=441"], ["--channel", "2", "rxFreq=442"], ["--channel", "16", "rxFreq=450"]]
    data = s.data_file("a.dig", *sets)
    original = s.expected(data, "original.dig")
    s.start(data)
    # Cancel: nothing changes.
    s.context_menu(s.cell(2, 3), ID_CHANNEL_INSERT)
    insert_question(s)
    s.key("Escape")
    s.wait_no_window("the question to close")
    save_matches(s, data, original, "Cancel kept every channel")
    # OK: channel 2 and the rest move down, channel 16 is gone.
    s.context_menu(s.cell(2, 3), ID_CHANNEL_INSERT)
    insert_question(s)
    s.key("Return")
    s.wait_no_window("the question to close")
    expect_ink(s, s.cell(2, 1), "the empty channel inserted at row 2", present=False)
    expect_ink(s, s.cell(3, 1), "channel 2 moved to row 3")
    expect_ink(s, s.cell(16, 1), "channel 16 gone", present=False)
    want = s.data_file("want.dig", ["--channel", "1", "rxFreq=441"], ["--channel", "3", "rxFreq=442"])
    save_matches(s, data, want, "an empty channel at 2, channel 16 pushed off")
    undo_restores(s, data, original, s.cell(3, 1).inset(3))
