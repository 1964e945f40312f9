"""The main paths a person takes: open and save through the menus and file
dialogs, edit every kind of cell and setting with the mouse and the keys,
read from and write to the (virtual) radio, preview the print, switch the
language; a port another program holds."""

import fcntl
import os
import subprocess

from harness import STEP_TIMEOUT, fail, wait_for
from registry import scenario
from steps import (FREQ_EDITOR, OPTION_LIST, TONE_LIST, choose_in_drop_down, drop_down_appears,
                   expect_ink, focus_cell, lay_out_cable, open_editor, pick_from_cell_list,
                   save_and_expect)

ONE_CHANNEL = ["--channel", "1", "rxFreq=446.00625"]
ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_PRINT_PREVIEW = 57601, 57604, 57609
ID_READ_RADIO, ID_WRITE_RADIO, ID_PORT, ID_LANGUAGE = 32771, 32772, 32773, 32774
FILE_MENU, EDIT_MENU, PROGRAM_MENU, SETTINGS_MENU = 0, 1, 2, 3


def answer_file_dialog(s, path):
    """Types a full path into the open or save dialog and confirms it."""
    s.wait_window("the file dialog", lambda w: w["cls"] == "QFileDialog")
    s.key("ctrl+a")
    s.type(path)
    s.key("Return")
    s.wait_no_window("the file dialog to close")


@scenario
def open_and_save_as_through_the_menus(s):
    data = s.data_file("a.dig", ONE_CHANNEL, ["squelchLevel=6"])
    s.start()
    first = s.cell(1, 1)
    expect_ink(s, first, "an empty table at start", present=False)
    s.menu(FILE_MENU, ID_FILE_OPEN)
    answer_file_dialog(s, data)
    expect_ink(s, first, "channel 1 of the opened file")
    copy = os.path.join(s.work, "copy.dig")
    s.menu(FILE_MENU, ID_FILE_SAVE_AS)
    answer_file_dialog(s, copy)
    wait_for("the saved copy", lambda: os.path.exists(copy))
    s.assert_same_bytes(copy, data)


@scenario
def edit_each_column_type_with_mouse_and_keys(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    # The mouse: a frequency typed into a clicked cell, committed by a click elsewhere.
    open_editor(s, 2, 1, FREQ_EDITOR)
    s.type("440.5")
    # An option and a tone chosen from their drop-down lists.
    pick_from_cell_list(s, 1, 5, OPTION_LIST, "No")
    pick_from_cell_list(s, 1, 4, TONE_LIST, "100.0")
    s.key("Return")
    s.wait_map(lambda m: m.focus == "ctl1016", "Enter to end the tone edit")
    # The keys: to (2, 3) and type a frequency; to (2, 4) and step through the
    # tones; to (2, 6) and pick the other option; each opened with Enter.
    s.key("Down", "Left", "Return")
    s.wait_map(lambda m: m.focus == "ctl%d" % FREQ_EDITOR, "Enter to open the frequency editor")
    s.type("445")
    s.key("Return", "Right", "Return")
    s.wait_map(lambda m: m.focus == "ctl%d" % TONE_LIST, "Enter to open the tone list")
    s.key("Down", "Down", "Down", "Return", "Right", "Right", "Return")
    s.wait_map(lambda m: m.focus == "ctl%d" % OPTION_LIST, "Enter to open the option list")
    s.key("Down", "Return")
    s.wait_map(lambda m: m.focus == "ctl1016", "Enter to end the option edit")
    save_and_expect(s, data, [ONE_CHANNEL], ["--channel", "2", "rxFreq=440.5"],
                    ["--channel", "1", "option5=1", "txTone=100.0"],
                    ["--channel", "2", "txFreq=445", "txTone=71.9", "narrowBand=1"])


@scenario
def settings_with_mouse_and_keys(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    # The mouse: a list entry, a check box, a code typed into a field.
    squelch = s.control(1032)["rect"]
    before = s.shot("before")
    s.click(squelch)
    drop_down_appears(s, squelch, before, "the squelch list's drop-down")
    choose_in_drop_down(s, "7")
    s.click(s.control(1023))
    s.click(s.control(1052))
    s.type("9C")
    # The keys: Tab on to the VOX level list, one entry down; Tab on to the
    # long press of side key 1, one entry down.
    s.key("Tab")
    s.wait_map(lambda m: m.focus == "ctl1038", "Tab to reach the VOX level list")
    s.key("Down", "Tab")
    s.wait_map(lambda m: m.focus == "ctl1054", "Tab to reach the side key 1 (long) list")
    s.key("Down")
    focus_cell(s, 1, 2)
    save_and_expect(s, data, [ONE_CHANNEL],
                    ["squelchLevel=7", "beep=1", "txEndCode=9C", "voxLevel=6", "sideKey1Long=1"])


@scenario(serial=True)
def read_and_write_the_virtual_radio(s):
    radio = s.data_file("radio.dig", ["--channel", "3", "rxFreq=435.125"], ["squelchLevel=2"])
    dump = os.path.join(s.work, "radio-after.dig")
    link = os.path.join(s.work, "radio")
    sim = subprocess.Popen([s.tools.sim, "--link", link, "--memory", radio, "--dump", dump],
                           stdout=subprocess.DEVNULL, stderr=open(os.path.join(s.work, "radio.log"), "wb"))
    s.children.append(sim)
    wait_for("the virtual radio's port", lambda: os.path.exists(link))
    s.set_setting("ports", "COM1", link)
    s.set_setting("setup", "com", "1")
    s.set_setting("setup", "searchcom", "0")
    s.set_setting("setup", "verify", "0")
    s.start()
    third = s.cell(3, 1)
    s.menu(PROGRAM_MENU, ID_READ_RADIO)
    dialog = s.wait_window("the read dialog", lambda w: w["cls"] == "CTransferDlg")
    s.click([w for w in dialog["widgets"] if w["name"] == "ctl1"][0])
    s.wait_no_window("the read to finish")
    expect_ink(s, third, "channel 3 read from the radio")
    # One change, written back: the radio then holds what a person sees.
    open_editor(s, 4, 1, FREQ_EDITOR)
    s.type("450")
    s.key("Return")
    s.wait_map(lambda m: m.focus == "ctl1016", "Enter to end the edit")
    s.menu(PROGRAM_MENU, ID_WRITE_RADIO)
    dialog = s.wait_window("the write dialog", lambda w: w["cls"] == "CTransferDlg")
    s.click([w for w in dialog["widgets"] if w["name"] == "ctl1"][0])
    s.wait_no_window("the write to finish")
    want = s.expected(radio, "want.dig", ["--channel", "4", "rxFreq=450"])
    wait_for("the radio's memory dump", lambda: os.path.exists(dump) and os.path.getsize(dump) > 0)
    with open(dump, "rb") as f:
        got = f.read()
    with open(want, "rb") as f:
        expected = f.read()
    # What travels to the radio: the image up to the calibration area.
    if got[48:48 + 0x3F0] != expected[48:48 + 0x3F0]:
        fail("the radio holds other bytes than the edited table shows")
    sim.terminate()
    sim.wait(timeout=STEP_TIMEOUT)


def start_radio_at(s, node, radio):
    """The virtual radio behind node, holding the memory of the data file radio."""
    sim = subprocess.Popen([s.tools.sim, "--link", node, "--memory", radio], stdout=subprocess.DEVNULL,
                           stderr=open(os.path.join(s.work, "radio.log"), "wb"))
    s.children.append(sim)
    wait_for("the virtual radio's port", lambda: os.path.exists(node))


def expect_numbered(s, by_id):
    """setting.ini names the cable as COM1 by its by-id link, the configured port."""
    if s.setting("ports", "COM1") != by_id or s.setting("setup", "com") != "1":
        fail("[ports] COM1=%r, com=%r" % (s.setting("ports", "COM1"), s.setting("setup", "com")))


def read_the_radio(s, what):
    s.menu(PROGRAM_MENU, ID_READ_RADIO)
    dialog = s.wait_window("the read dialog", lambda w: w["cls"] == "CTransferDlg")
    s.click([w for w in dialog["widgets"] if w["name"] == "ctl1"][0])
    s.wait_no_window(what)


@scenario(serial=True)
def a_cable_no_number_leads_to_gets_one_in_the_port_dialog(s):
    """A new user's cable that is no /dev/ttyUSB*: the port dialog lists it
    beside the ports, one click gives it a number, and the read reaches it."""
    radio = s.data_file("radio.dig", ["--channel", "3", "rxFreq=435.125"])
    node, by_id = lay_out_cable(s, "ttyACM0", "usb-Example_Programming_Cable_0001-if00")
    start_radio_at(s, node, radio)
    s.set_setting("setup", "searchcom", "0")
    s.start()
    s.menu(SETTINGS_MENU, ID_PORT)
    s.wait_window("the port dialog", lambda w: w["cls"] == "CPortDlg")
    m = s.wait_map(lambda m: any(i["text"].startswith("ttyACM0 (USB 1a2b:0c0d Example Programming Cable")
                                 for w in m.others() for i in w["items"]), "the cable listed in the dialog")
    assign = [w for w in m.others()[0]["widgets"] if w["name"] == "ctl1182"][0]
    expect_ink(s, assign["rect"].inset(4), "the button that numbers the cable")
    if assign["text"] != "Use as COM1":
        fail("the button reads %r, not 'Use as COM1'" % assign["text"])
    s.shot("port-dialog")
    s.click(assign)
    s.wait_no_window("the port dialog to close")
    expect_numbered(s, by_id)
    third = s.cell(3, 1)
    read_the_radio(s, "the read to finish")
    expect_ink(s, third, "channel 3 read from the cable")


@scenario(serial=True)
def the_port_search_finds_a_cable_no_number_leads_to(s):
    """A new user reads at once: the search finds the cable after COM1-COM255,
    keeps it under a number, and the second read goes straight to it."""
    radio = s.data_file("radio.dig", ["--channel", "3", "rxFreq=435.125"])
    node, by_id = lay_out_cable(s, "ttyACM0", "usb-Example_Programming_Cable_0001-if00")
    start_radio_at(s, node, radio)
    s.set_setting("setup", "searchcom", "1")
    s.start()
    third = s.cell(3, 1)
    read_the_radio(s, "the read with the port search to finish")
    expect_ink(s, third, "channel 3 read from the cable the search found")
    expect_numbered(s, by_id)
    s.shot("found")
    # The second read opens COM1, which leads to the cable now.
    read_the_radio(s, "the second read to finish")
    expect_numbered(s, by_id)


@scenario
def print_preview_shows_the_page(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    s.menu(FILE_MENU, ID_FILE_PRINT_PREVIEW)
    preview = s.wait_window("the print preview", lambda w: "Preview" in w["cls"])
    page = preview["rect"].inset(preview["rect"].w // 4, preview["rect"].h // 4)
    # A page is white paper with the table's lines and texts on it.
    def page_shows(now):
        data = now.region(page)
        white = sum(1 for i in range(0, len(data), 3) if data[i:i + 3] == b"\xff\xff\xff")
        return white > page.w * page.h // 3 and now.ink(page) > 50
    s.wait_screen("a printed page in the preview", page_shows)
    s.key("Escape")
    s.wait_no_window("the preview to close")


@scenario
def switch_the_language(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    label = s.control(1031)["rect"]
    before = s.shot("english")
    s.menu(SETTINGS_MENU, ID_LANGUAGE)
    dialog = s.wait_window("the language dialog", lambda w: w["cls"] == "CLanguageDlg")
    lists = [w for w in dialog["widgets"] if w["name"] == "ctl1014"]
    if not lists:
        fail("the language dialog shows no language list")
    s.click(lists[0])
    s.wait_map(lambda m: any(w["items"] for w in m.others()), "the language list to drop down")
    choose_in_drop_down(s, "简体中文")
    s.click([w for w in s.map().others()[0]["widgets"] if w["name"] == "ctl1"][0])
    m = s.wait_map(lambda m: not m.others() and m.main()["title"] == "Velmar 对讲机写频软件",
                   "the window to read in Chinese")
    s.wait_screen("the settings labels in Chinese", lambda now: now.changed(before, label) > 20)
    if s.setting("setup", "language") != "chinese":
        fail("the language choice was not kept in setting.ini")


@scenario(serial=True)
def a_port_held_by_another_program_is_named_as_in_use(s):
    """Another program holds the cable's port: the read says so and names the
    device, instead of blaming a radio that does not answer."""
    radio = s.data_file("radio.dig")
    link = os.path.join(s.work, "radio")
    start_radio_at(s, link, radio)
    s.set_setting("ports", "COM1", link)
    s.set_setting("setup", "com", "1")
    s.set_setting("setup", "searchcom", "0")
    holder = os.open(link, os.O_RDWR | os.O_NOCTTY)
    try:
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        s.start()
        s.menu(PROGRAM_MENU, ID_READ_RADIO)
        dialog = s.wait_window("the read dialog", lambda w: w["cls"] == "CTransferDlg")
        s.click([w for w in dialog["widgets"] if w["name"] == "ctl1"][0])

        def says_in_use(w):
            return any("is in use by another program" in x["text"] and link in x["text"] for x in w["widgets"])
        s.wait_window("a message that COM1 (%s) is in use" % link, says_in_use)
        s.shot("in-use")
    finally:
        os.close(holder)
