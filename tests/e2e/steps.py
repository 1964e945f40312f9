"""Steps that several scenarios take, each as a person takes it."""

import os

from harness import Failure, fail

FREQ_EDITOR, OPTION_LIST, TONE_LIST, GRID = 1017, 1018, 1019, 1016


def open_editor(s, row, col, editor):
    """Clicks a channel cell and waits for its in-place editor to have the focus."""
    s.click(s.cell(row, col))
    s.wait_map(lambda m: m.focus == "ctl%d" % editor, "the editor %d to open over cell (%d, %d)"
               % (editor, row, col))
    return s.control(editor)


def focus_cell(s, row, col):
    """Puts the table's focus on a cell with the mouse, leaving any editor with Escape."""
    s.click(s.cell(row, col))
    m = s.wait_map(lambda m: m.focus in ("ctl1016", "ctl1017", "ctl1018", "ctl1019"),
                   "the table or an editor to take the focus")
    if m.focus != "ctl1016":
        s.key("Escape")
        s.wait_map(lambda m: m.focus == "ctl1016", "the table to get the focus back")


def typed_shows(s, before, area, what):
    """Waits until the area shows a change beyond a blinking caret."""
    return s.wait_screen(what, lambda now: now.changed_columns(before, area) >= 3)


def choose_in_drop_down(s, text):
    """Clicks the entry of the open drop-down list that reads text. A list
    ignores a release that follows its opening too closely (as a double
    click's would); then the entry is clicked again, as a person would."""
    for attempt in range(3):
        m = s.wait_map(lambda m: any(i["text"] == text for w in m.others() for i in w["items"]),
                       "'%s' in the open drop-down list" % text)
        item = [i for w in m.others() for i in w["items"] if i["text"] == text][0]
        s.click(item["rect"])
        try:
            s.wait_map(lambda m: not any(w["items"] for w in m.others()), "the drop-down list to close",
                       timeout=2)
            return
        except Failure:
            if attempt == 2:
                raise


def drop_down_appears(s, control_rect, before, what):
    """Waits for a drop-down list window that hangs from the control under
    the pointer (below it, above it where the screen ends, or over it) and
    for it to show on the screen."""
    m = s.wait_map(lambda m: any(w["items"] for w in m.others()), what)
    popup = [w for w in m.others() if w["items"]][0]["rect"]
    c = control_rect
    px, py = c.center
    slack = 4  # the list's frame may overlap the control's edge or leave a gap
    over = popup.y <= py < popup.y + popup.h
    below = py < popup.y <= c.y + c.h + slack
    above = c.y - slack <= popup.y + popup.h <= py
    if not (popup.x <= px < popup.x + popup.w and (over or below or above)):
        fail("%s: the list opened at %s, away from the pointer at %s" % (what, popup, (px, py)))
    return s.wait_screen(what + " on the screen", lambda now: now.changed(before, popup) > popup.w * popup.h // 4)


def expect_ink(s, rect, what, present=True):
    """Waits until rect shows text (present) or is evenly filled (not present)."""
    area = rect.inset(3)
    return s.wait_screen(what, lambda now: (now.ink(area) > 8) == present)


def no_other_window(s, m):
    if m.others():
        fail("an unexpected window is open: %s" % ", ".join("%s '%s'" % (w["cls"], w["title"])
                                                           for w in m.others()))


def pick_from_cell_list(s, row, col, editor, text):
    """Opens a cell's list with a click, drops it down with another click on
    it and clicks the entry text. Returns the screen before the drop-down."""
    cell = s.cell(row, col)
    open_editor(s, row, col, editor)
    before = s.shot("list-open")
    s.click(cell)
    drop_down_appears(s, cell, before, "the drop-down of cell (%d, %d) under the pointer" % (row, col))
    choose_in_drop_down(s, text)
    return before


def save_and_expect(s, data, base_sets, *sets):
    """Saves with Ctrl+S; the file must hold a file made with base_sets by
    velmar-cli, with sets applied on top."""
    s.save()
    s.assert_same_bytes(data, s.expected(s.data_file("base.dig", *base_sets), "want.dig", *sets))


def lay_out_cable(s, name, by_id):
    """Lays out, in the folder where velmar looks for the computer's serial
    devices, a programming cable that appears as the CDC device `name`: its
    sysfs entry with the USB maker and product, and a by-id link to the node
    dev/`name`, which the caller makes (the virtual radio's --link). Returns
    the node's and the by-id link's paths."""
    root = s.env["VELMAR_DEVICE_ROOT"]
    usb = os.path.join(root, "sys/devices/pci0000:00/usb1/1-2")
    os.makedirs(os.path.join(usb, "1-2:1.0"), exist_ok=True)
    os.makedirs(os.path.join(root, "sys/class/tty", name), exist_ok=True)
    os.symlink(os.path.join(usb, "1-2:1.0"), os.path.join(root, "sys/class/tty", name, "device"))
    for attribute, value in (("idVendor", "1a2b"), ("idProduct", "0c0d"), ("manufacturer", "Example"),
                             ("product", "Programming Cable")):
        with open(os.path.join(usb, attribute), "w") as f:
            f.write(value + "\n")
    os.makedirs(os.path.join(root, "dev/serial/by-id"), exist_ok=True)
    link = os.path.join(root, "dev/serial/by-id", by_id)
    os.symlink("../../" + name, link)
    return os.path.join(root, "dev", name), link
