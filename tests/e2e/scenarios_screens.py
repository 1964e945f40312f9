"""What a person sees of the window itself: the whole form shown without
scroll bars in both languages, the window inside a small screen, and Qt's
own buttons and dialogs in the chosen language."""

from harness import fail
from registry import scenario
from steps import expect_ink

ONE_CHANNEL = ["--channel", "1", "rxFreq=446.00625"]
FILE_MENU, ID_FILE_SAVE_AS = 0, 57604


def inside(rect, width, height):
    return rect.x >= 0 and rect.y >= 0 and rect.x + rect.w <= width and rect.y + rect.h <= height


def scroll_bars(m):
    return [w for w in m.main()["widgets"] if w["cls"] == "QScrollBar"]


def chinese(text):
    return any("\u4e00" <= c <= "\u9fff" for c in text)


@scenario
def the_whole_form_shows_without_scroll_bars_in_both_languages(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    for language in ("english", "chinese"):
        s.set_setting("setup", "language", language)
        m = s.start(data)
        s.shot(language)
        if scroll_bars(m):
            fail("in %s the form shows scroll bars at %s" % (language, [w["rect"] for w in scroll_bars(m)]))
        window = m.main()["rect"]
        if not inside(window, *s.screen):
            fail("in %s the window %s leaves the screen" % (language, window))
        # The last channel and the last settings list are on the screen.
        expect_ink(s, s.cell(16, 0, m), "channel 16's number in %s" % language)
        s.quit()


@scenario(screen=(1024, 600))
def the_window_stays_inside_a_small_screen(s):
    data = s.data_file("a.dig", ONE_CHANNEL)
    m = s.start(data)
    window = m.main()["rect"]
    if not inside(window, *s.screen):
        fail("the window %s leaves the 1024x600 screen" % window)
    bar = [a for a in m.main()["actions"] if a["owner"] == "QMenuBar"]
    if not bar or not inside(bar[0]["rect"], *s.screen):
        fail("the menu bar is not on the screen: %s" % [a["rect"] for a in bar])
    expect_ink(s, bar[0]["rect"], "the File menu's name on the screen")
    # The menu opens with the mouse.
    s.click(bar[0]["rect"])
    s.wait_map(lambda m: any(w["actions"] for w in m.others()), "the File menu to open")
    s.key("Escape")
    s.wait_no_window("the File menu to close")


@scenario
def qt_buttons_and_dialogs_speak_chinese(s):
    s.set_setting("setup", "language", "chinese")
    data = s.data_file("a.dig", ONE_CHANNEL)
    s.start(data)
    s.focus_window(s.map().main())
    s.key("ctrl+s")
    question = s.wait_window("the save question")
    s.shot("question")
    buttons = [w["text"] for w in question["widgets"] if w["cls"] == "QPushButton"]
    if not buttons or not all(chinese(text) for text in buttons):
        fail("the save question's buttons read %s" % buttons)
    s.key("Escape")
    s.wait_no_window("the save question to close")
    s.menu(FILE_MENU, ID_FILE_SAVE_AS)
    dialog = s.wait_window("the Save As dialog", lambda w: w["cls"] == "QFileDialog")
    s.shot("save-as")
    buttons = [w["text"] for w in dialog["widgets"] if w["cls"] == "QPushButton" and w["text"]]
    if not buttons or not all(chinese(text) for text in buttons):
        fail("the Save As dialog's buttons read %s" % buttons)
    s.key("Escape")
    s.wait_no_window("the Save As dialog to close")
