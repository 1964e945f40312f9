"""Drives the built velmar through an X server as a person does.

A Session owns one Xvfb display, a private VELMAR_HOME and HOME, and at most
one running velmar. It finds controls through the program's UI map
(VELMAR_UI_MAP, written on SIGUSR1: see README.md), acts only through the X
server (xdotool pointer and keys, a real XDND drag from drag_source), and
judges by screenshots and by the bytes of files. Every wait is bounded and
polls a condition; nothing sleeps for a fixed time.
"""

import os
import select
import shutil
import signal
import subprocess
import time

STEP_TIMEOUT = 20.0  # one step of a slow (sanitizer) build on a busy machine
SCREEN = (1280, 1024)


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def wait_for(what, probe, timeout=STEP_TIMEOUT, interval=0.05):
    """Polls probe until it returns something true; fails naming what."""
    start = time.monotonic()
    end = start + timeout
    last = None
    while True:
        try:
            value = probe()
            if value:
                if time.monotonic() - start > 3:
                    print("  (waited %.1f s for %s)" % (time.monotonic() - start, what), flush=True)
                return value
        except Failure as error:
            last = error
        if time.monotonic() > end:
            fail("timed out waiting for %s%s" % (what, " (%s)" % last if last else ""))
        time.sleep(interval)


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = int(x), int(y), int(w), int(h)

    @property
    def center(self):
        return (self.x + self.w // 2, self.y + self.h // 2)

    def inset(self, dx, dy=None):
        dy = dx if dy is None else dy
        return Rect(self.x + dx, self.y + dy, max(1, self.w - 2 * dx), max(1, self.h - 2 * dy))

    def at(self, fx, fy):
        """The point at fractions fx, fy of the width and height."""
        return (self.x + int(self.w * fx), self.y + int(self.h * fy))

    def below(self, height):
        return Rect(self.x, self.y + self.h, self.w, height)

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.x, self.y, self.w, self.h)


class UiMap:
    """One dump of the program's UI map (format in README.md)."""

    def __init__(self, text):
        self.seq = 0
        self.focus = "-"
        self.windows = []  # dicts: id, rect, active, cls, title, widgets, actions, items
        self.cells = {}
        current = None
        owner = None
        for line in text.splitlines():
            f = line.split("\t")
            kind = f[0]
            if kind == "seq":
                self.seq = int(f[1])
            elif kind == "focus":
                self.focus = f[1]
            elif kind == "window":
                current = {"id": int(f[1]), "rect": Rect(*f[2:6]), "active": f[6] == "a",
                           "cls": f[7], "title": f[8] if len(f) > 8 else "",
                           "widgets": [], "actions": [], "items": []}
                self.windows.append(current)
            elif kind == "widget" and current is not None:
                owner = {"name": f[1], "cls": f[2], "rect": Rect(*f[3:7]), "enabled": f[7][0] == "e",
                         "focus": f[7][1] == "f", "text": f[8] if len(f) > 8 else ""}
                current["widgets"].append(owner)
            elif kind == "action" and current is not None:
                current["actions"].append({"id": f[1], "rect": Rect(*f[2:6]), "enabled": f[6] == "e",
                                           "text": f[7] if len(f) > 7 else "", "owner": owner["cls"]})
            elif kind == "item" and current is not None:
                current["items"].append({"row": int(f[1]), "rect": Rect(*f[2:6]),
                                         "text": f[6] if len(f) > 6 else ""})
            elif kind == "cell":
                self.cells[(int(f[1]), int(f[2]))] = Rect(*f[3:7])

    def main(self):
        for w in self.windows:
            if w["cls"] == "CMainFrame":
                return w
        return None

    def widget(self, name):
        for w in self.windows:
            for widget in w["widgets"]:
                if widget["name"] == name:
                    return widget
        return None

    def window(self, cls=None, title=None):
        for w in self.windows:
            if (cls is None or w["cls"] == cls) and (title is None or w["title"] == title):
                return w
        return None

    def others(self):
        """Windows other than the main frame (dialogs, message boxes, pop-ups)."""
        return [w for w in self.windows if w["cls"] != "CMainFrame"]


class Shot:
    """A screenshot of the whole screen, as RGB bytes."""

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            data = f.read()
        # Binary PPM: "P6", width, height, maxval, one whitespace, pixels.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            fail("unexpected screenshot format in %s" % path)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def region(self, rect):
        """The rectangle's pixels, row after row (clipped to the screen)."""
        x0, y0 = max(0, rect.x), max(0, rect.y)
        x1, y1 = min(self.width, rect.x + rect.w), min(self.height, rect.y + rect.h)
        rows = []
        for y in range(y0, y1):
            start = (y * self.width + x0) * 3
            rows.append(self.pixels[start:start + (x1 - x0) * 3])
        return b"".join(rows)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def ink(self, rect):
        """How many pixels of rect differ from its most common colour: 0 for
        an empty, evenly filled area, many where text or a frame is drawn."""
        data = self.region(rect)
        counts = {}
        for i in range(0, len(data), 3):
            px = data[i:i + 3]
            counts[px] = counts.get(px, 0) + 1
        if not counts:
            return 0
        return len(data) // 3 - max(counts.values())

    def changed_columns(self, other, rect):
        """How many pixel columns of rect differ between this shot and other.
        A blinking caret changes one; a character typed or erased, several."""
        a, b = self.region(rect), other.region(rect)
        width = min(self.width, rect.x + rect.w) - max(0, rect.x)
        if width <= 0:
            return 0
        return len({(i // 3) % width for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]})

    def changed(self, other, rect):
        """How many pixels of rect differ between this shot and other."""
        a, b = self.region(rect), other.region(rect)
        return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])

    def save_png(self, path):
        save_png(self.path, path)


def save_png(ppm, png):
    subprocess.run(["convert", ppm, png], check=True, timeout=STEP_TIMEOUT)


def free_display(screen=SCREEN):
    """Starts Xvfb on a display number nobody uses; returns (process, ':N')."""
    for n in range(300 + os.getpid() % 400, 1000):
        if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
            continue
        proc = subprocess.Popen(["Xvfb", ":%d" % n, "-noreset", "-nolisten", "tcp",
                                 "-screen", "0", "%dx%dx24" % screen],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while time.monotonic() < end and proc.poll() is None:
            if subprocess.run(["xdpyinfo", "-display", ":%d" % n], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return proc, ":%d" % n
            time.sleep(0.05)
        # Another server won the race for this number, or ours did not come up.
        proc.kill()
        proc.wait()
    fail("no X server could be started")


class Tools:
    """Paths of the built programs."""

    def __init__(self, bin_dir, drag_source):
        self.bin_dir = bin_dir
        self.velmar = os.path.join(bin_dir, "velmar")
        self.cli = os.path.join(bin_dir, "velmar-cli")
        self.sim = os.path.join(bin_dir, "velmar-radio-sim")
        self.drag_source = drag_source


class Session:
    def __init__(self, tools, work, display, screen=SCREEN):
        self.tools = tools
        self.work = work
        self.display = display
        self.screen = screen
        self.home = os.path.join(work, "home")
        self.settings = os.path.join(self.home, "setting.ini")
        self.map_path = os.path.join(work, "ui-map.txt")
        self.velmar = None
        self.children = []
        self.drag_source = None
        self.pointer = None
        self.shots = 0
        self.env = dict(os.environ)
        user_home = os.path.join(work, "user")
        runtime = os.path.join(work, "runtime")
        for d in (self.home, user_home, runtime):
            os.makedirs(d, exist_ok=True)
        os.chmod(runtime, 0o700)
        self.env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "HOME": user_home,
                         "XDG_CONFIG_HOME": os.path.join(user_home, ".config"),
                         "XDG_RUNTIME_DIR": runtime, "VELMAR_HOME": self.home,
                         "VELMAR_UI_MAP": self.map_path, "NO_AT_BRIDGE": "1",
                         # No serial device of this machine; a scenario may lay out its own.
                         "VELMAR_DEVICE_ROOT": os.path.join(work, "devices"),
                         "LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"})
        # libxkbcommon-x11, which the X platform plugin loads, hands strndup a
        # buffer without a terminator; strict string checks take that bounded
        # read for an overflow, so they are off for the program under X.
        asan = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "strict_string_checks=0"
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                     "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            self.env.pop(name, None)
        for name in ("setting.ini", "english.lang", "chinese.lang", "english.html", "chinese.html"):
            src = os.path.join(tools.bin_dir, name)
            if os.path.exists(src):
                shutil.copy(src, self.home)
        self.set_setting("setup", "language", "english")

    # ---- settings and files ------------------------------------------------

    def set_setting(self, section, key, value):
        """Writes [section] key=value into the private setting.ini."""
        with open(self.settings, encoding="utf-8") as f:
            lines = f.read().split("\n")
        out, in_section, done = [], False, False
        for line in lines:
            stripped = line.strip()
            if stripped.startswith("["):
                if in_section and not done:
                    out.append("%s=%s" % (key, value))
                    done = True
                in_section = stripped.lower() == "[%s]" % section.lower()
            elif in_section and not done and stripped.split("=", 1)[0].strip().lower() == key.lower():
                out.append("%s=%s" % (key, value))
                done = True
                continue
            out.append(line)
        if not done:
            if not in_section:
                out.append("[%s]" % section)
            out.append("%s=%s" % (key, value))
        with open(self.settings, "w", encoding="utf-8") as f:
            f.write("\n".join(out))

    def setting(self, section, key):
        in_section = False
        with open(self.settings, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("["):
                    in_section = line.lower() == "[%s]" % section.lower()
                elif in_section and "=" in line and line.split("=", 1)[0].strip().lower() == key.lower():
                    return line.split("=", 1)[1]
        return None

    def user_settings(self):
        """The text of the program's own state file (recent files), or ''."""
        path = os.path.join(self.env["XDG_CONFIG_HOME"], "velmar", "velmar.conf")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8") as f:
            return f.read()

    def cli(self, *args):
        result = subprocess.run([self.tools.cli, "--settings", self.settings, *args], env=self.env,
                                capture_output=True, text=True, timeout=STEP_TIMEOUT)
        if result.returncode != 0:
            fail("velmar-cli %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def data_file(self, name, *sets):
        """A new data file made by velmar-cli, with each list of set arguments applied."""
        path = os.path.join(self.work, name)
        self.cli("new", "-o", path)
        for s in sets:
            self.cli("set", path, *s)
        return path

    def expected(self, base, name, *sets):
        """A copy of base with the sets applied by velmar-cli: what a saved file must hold."""
        path = os.path.join(self.work, name)
        shutil.copy(base, path)
        for s in sets:
            self.cli("set", path, *s)
        return path

    def assert_same_bytes(self, actual, expected):
        with open(actual, "rb") as f:
            a = f.read()
        with open(expected, "rb") as f:
            b = f.read()
        if a != b:
            diff = [i for i in range(min(len(a), len(b))) if a[i] != b[i]]
            fail("%s differs from %s at %d bytes (first offsets %s; image offset = file offset - 48)%s"
                 % (actual, expected, len(diff), [hex(i) for i in diff[:8]],
                    "" if len(a) == len(b) else "; sizes %d and %d" % (len(a), len(b))))

    # ---- the program ---------------------------------------------------------

    def start(self, *args, cwd=None, message=False):
        """Starts velmar (in cwd, the work folder by default) and waits until
        its main window is up and mapped; with message=True, until a message
        that comes before the main window, which it returns focused."""
        if os.path.exists(self.map_path):
            os.remove(self.map_path)
        self.log = open(os.path.join(self.work, "velmar.log"), "ab")
        self.velmar = subprocess.Popen([self.tools.velmar, *args], env=self.env, cwd=cwd or self.work,
                                       stdout=self.log, stderr=subprocess.STDOUT)
        wait_for("velmar's first UI map", lambda: self._alive() and os.path.exists(self.map_path))
        if message:
            return self.wait_window("a message at start")
        return self.wait_main()

    def wait_main(self):
        """Waits for the main window with its table; gives it the keyboard focus."""
        m = self.wait_map(lambda m: m.main() is not None and m.cells, "the main window with its table")
        self.focus_window(m.main())
        return m

    def _alive(self):
        if self.velmar.poll() is not None:
            fail("velmar ended with %s (see velmar.log)" % self.velmar.returncode)
        return True

    def map(self):
        """Asks the program for a fresh UI map and returns it."""
        self._alive()
        before = self._read_seq()
        os.kill(self.velmar.pid, signal.SIGUSR1)

        def fresh():
            self._alive()
            text = self._read_map()
            return text if text is not None and UiMap(text).seq > before else None
        return UiMap(wait_for("a fresh UI map", fresh, interval=0.02))

    def _read_map(self):
        try:
            with open(self.map_path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def _read_seq(self):
        text = self._read_map()
        return UiMap(text).seq if text else 0

    def wait_map(self, predicate, what, timeout=STEP_TIMEOUT):
        """Fresh UI maps until predicate(map) holds; returns that map."""
        found = []

        def probe():
            m = self.map()
            if predicate(m):
                found.append(m)
                return True
            return False
        wait_for(what, probe, timeout, interval=0.05)
        return found[0]

    def wait_window(self, what, predicate=lambda w: True, focus=True):
        """Waits for a window other than the main frame; focuses it for keys."""
        m = self.wait_map(lambda m: any(predicate(w) for w in m.others()), what)
        window = [w for w in m.others() if predicate(w)][0]
        if focus:
            self.focus_window(window)
        return window

    def wait_no_window(self, what):
        try:
            return self.wait_map(lambda m: not m.others(), what)
        except Failure as error:
            # What stayed open says why: a message box names its fault.
            still = ["%s '%s' (%s)" % (w["cls"], w["title"],
                                       " | ".join(x["text"] for x in w["widgets"] if x["text"]))
                     for w in self.map().others()]
            fail("%s; still open: %s" % (error, "; ".join(still)))

    def focus_window(self, window):
        # Without a window manager the keyboard goes where the X focus is set.
        self.xdotool("windowfocus", "--sync", str(window["id"]))

    def control(self, control_id, m=None):
        m = m or self.map()
        w = m.widget("ctl%d" % control_id)
        if w is None:
            fail("control %d is not on the screen" % control_id)
        return w

    def cell(self, row, col, m=None):
        m = m or self.map()
        if (row, col) not in m.cells:
            fail("cell (%d, %d) is not on the screen" % (row, col))
        return m.cells[(row, col)]

    def quit(self):
        if self.velmar and self.velmar.poll() is None:
            self.velmar.terminate()
            try:
                self.velmar.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.velmar.kill()
                self.velmar.wait()
        self.velmar = None

    def close(self):
        self.quit()
        for child in self.children:
            if child.poll() is None:
                child.kill()
                child.wait()

    # ---- input -------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, env=self.env, timeout=STEP_TIMEOUT,
                       stdout=subprocess.DEVNULL)

    def move(self, point):
        # --sync waits for the pointer to move, so a move to where it already
        # is would wait in vain; only this session moves it.
        point = (int(point[0]), int(point[1]))
        if point != self.pointer:
            self.xdotool("mousemove", "--sync", str(point[0]), str(point[1]))
            self.pointer = point

    def click(self, where, button=1):
        """A click at a point, or at the centre of a Rect or a map entry."""
        point = where["rect"].center if isinstance(where, dict) else \
            where.center if isinstance(where, Rect) else where
        self.move(point)
        self.xdotool("click", str(button))

    def wheel(self, where, notches):
        """Wheel notches over a point or rectangle: positive away from the user."""
        self.move(where.center if isinstance(where, Rect) else where)
        self.xdotool("click", "--repeat", str(abs(notches)), "--delay", "30", "4" if notches > 0 else "5")

    def key(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def menu(self, position, command_id):
        """Opens top-level menu `position` with the mouse and clicks a command."""
        m = self.map()
        bar = [a for a in m.main()["actions"] if a["owner"] == "QMenuBar"]
        self.click(bar[position]["rect"])
        self.click_menu_command(command_id)

    def context_menu(self, where, command_id):
        """A right click at where (a Rect or point), then a click on a command of the pop-up."""
        self.click(where, button=3)
        self.click_menu_command(command_id, shot="pop-up")

    def click_menu_command(self, command_id, shot=None):
        popup = self.wait_map(lambda m: any(a["id"] == str(command_id) for w in m.others()
                                            for a in w["actions"]), "menu command %d" % command_id)
        if shot:
            self.shot(shot)
        action = [a for w in popup.others() for a in w["actions"] if a["id"] == str(command_id)][0]
        self.click(action["rect"])

    def save(self):
        """File Save with the keyboard; answers the overwrite question with Enter."""
        self.focus_window(self.map().main())
        self.key("ctrl+s")
        self.wait_window("the save question")
        self.key("Return")
        self.wait_no_window("the save question to close")

    # ---- the clipboard -------------------------------------------------------

    def clipboard(self):
        """The X clipboard's text as another program (a spreadsheet) gets it;
        None while nobody offers text."""
        result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env, capture_output=True,
                                timeout=STEP_TIMEOUT)
        return result.stdout.decode("utf-8") if result.returncode == 0 else None

    def set_clipboard(self, text):
        """Offers text on the X clipboard as a spreadsheet does after Copy: a
        helper owns the clipboard until the program takes it over."""
        proc = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.children.append(proc)
        proc.stdin.write(text.encode("utf-8"))
        proc.stdin.close()
        wait_for("the clipboard to offer the text", lambda: self.clipboard() == text)

    # ---- the screen ----------------------------------------------------------

    def shot(self, label="shot"):
        """Takes a screenshot (kept in the work folder as PPM)."""
        self.shots += 1
        path = os.path.join(self.work, "%02d-%s.ppm" % (self.shots, label))
        subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", path], check=True,
                       env=self.env, timeout=STEP_TIMEOUT)
        return Shot(path)

    def wait_screen(self, what, predicate, label="wait", timeout=STEP_TIMEOUT):
        """Screenshots until predicate(shot) holds; returns that shot."""
        found = []
        last = []

        def probe():
            # Only the latest shot is kept, so a failed wait leaves what was last seen.
            if last:
                os.remove(last.pop().path)
            s = self.shot(label)
            if predicate(s):
                found.append(s)
                return True
            last.append(s)
            return False
        wait_for(what, probe, timeout, interval=0.05)
        return found[0]

    # ---- drag and drop -------------------------------------------------------

    def drag(self, target, file=None, text=None, over=None):
        """A real XDND drag from the drag-source helper onto target (a point or
        Rect): press on the source, move onto the target until it accepts,
        release. over(), if given, runs while the drag is held over the
        target, before the release. Returns the source's final word (copy,
        move, link, ignore)."""
        point = target.center if isinstance(target, Rect) else target
        if self.drag_source is not None:
            self.drag_source.kill()
            self.drag_source.wait()
            self.drag_source = None
        source_at = (self.screen[0] - 60, self.screen[1] - 60)
        args = [self.tools.drag_source, str(source_at[0]), str(source_at[1])]
        args += ["--file", file] if file is not None else ["--text", text]
        proc = subprocess.Popen(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.children.append(proc)
        lines = _LineReader(proc)
        lines.expect("ready")
        self.move((source_at[0] + 24, source_at[1] + 24))
        self.xdotool("mousedown", "1")
        lines.expect("pressed")
        # Straight onto the target: the source tells a window where the
        # pointer is only after the window answered the last position, so a
        # window crossed on the way could be told of a point short of the
        # target and take the drop there. Each nudge within the target gives
        # the source a new position to send, until the target says it accepts.
        nudge = 0
        end = time.monotonic() + STEP_TIMEOUT
        while True:
            self.move((point[0] + nudge, point[1]))
            if lines.seen("accepted"):
                break
            if time.monotonic() > end:
                self.xdotool("mouseup", "1")
                fail("the drop target never accepted the drag at %s" % (point,))
            nudge = 1 - nudge
            lines.poll(0.1)
        if over is not None:
            over()
        self.xdotool("mouseup", "1")
        word = lines.expect("finished")
        # The source stays to serve the data until the next drag or the end.
        self.drag_source = proc
        return word.split()[1]


class _LineReader:
    def __init__(self, proc):
        self.proc = proc
        self.lines = []
        self.buffer = b""

    def poll(self, timeout):
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if ready:
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            self.buffer += chunk
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                self.lines.append(line.decode())
            return bool(chunk)
        return False

    def seen(self, prefix):
        return any(line.startswith(prefix) for line in self.lines)

    def expect(self, prefix):
        end = time.monotonic() + STEP_TIMEOUT
        while True:
            for line in self.lines:
                if line.startswith(prefix):
                    return line
            if time.monotonic() > end:
                fail("the drag source never said '%s' (said %s)" % (prefix, self.lines))
            if not self.poll(0.1) and self.proc.poll() is not None and not self.buffer:
                if not any(line.startswith(prefix) for line in self.lines):
                    fail("the drag source ended without saying '%s' (said %s)" % (prefix, self.lines))
