#!/usr/bin/python3
"""Measures Tinora the way a user feels it, next to a bare QTextEdit program in the same run.

Starts its own Xvfb display with openbox and a private session bus, starts each program,
opens the documents through the File menu's Open dialog with real key presses (the X test
extension) and reads the screen to see when what was typed is shown:

- start: process start to the window painted (its menu bar looks as it does once settled);
- open: Enter in the Open dialog to a character typed right after it shown;
- keystroke: a key press to the typed character shown, with the caret at the start, middle
  and end of each document (20 keystrokes a run).

Each document gets a fresh program in each run. Prints the median and the 95th percentile.
Usage: bench/interactive-bench.py [--runs N] [--keys N] [--work DIR] [--display :N]
       [--only tinora|bare] [--docs empty,doc10,...]
Builds tinora and bare-editor in Release in build-bench/ and makes the documents in WORKDIR
(default /tmp/tinora-bench) with bench/make-docs.sh. Needs python3-xlib, xvfb, openbox, dbus.
"""
import argparse
import atexit
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay
from Xlib.protocol import event as xevent
from Xlib.ext import damage, xtest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
PROGRAMS = {
    "tinora": os.path.join(BUILD, "src", "app", "tinora"),
    "bare": os.path.join(BUILD, "bench", "bare-editor"),
}
# name -> (file in WORKDIR, caret places measured)
DOCUMENTS = {
    "empty": (None, ["start"]),
    "doc10": ("doc10.rtf", ["start", "middle", "end"]),
    "doc50": ("doc50.rtf", ["start", "middle", "end"]),
    "table": ("table5000.rtf", ["start", "cell"]),
    "list": ("list20000.rtf", ["start"]),
}
# Where the document area starts in each window (below the menu bar and toolbar).
EDITOR_TOP = {"tinora": 46, "bare": 20}
# What lies below it: Tinora's status bar, whose clock changes every second.
BELOW_EDITOR = {"tinora": 24, "bare": 0}
TYPED = "m"  # a wide letter, so its glyph is told from the caret

started = []  # processes to end on the way out


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def cleanup():
    for process in reversed(started):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
    started.clear()


def spawn(argv, env, log_file=None):
    output = open(log_file, "ab") if log_file else subprocess.DEVNULL
    process = subprocess.Popen(argv, env=env, start_new_session=True,
                               stdout=output, stderr=output)
    started.append(process)
    return process


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    if process in started:
        started.remove(process)


class Screen:
    """The X connection: key presses and clicks through XTest, screen reads, damage events."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.width = self.d.screen().width_in_pixels
        self.height = self.d.screen().height_in_pixels
        if not self.d.has_extension("XTEST") or not self.d.has_extension("DAMAGE"):
            sys.exit("the X server lacks XTEST or DAMAGE")
        self.d.damage_query_version()
        # Everything drawn on the screen, rectangle by rectangle.
        self.damage = self.root.damage_create(damage.DamageReportRawRectangles)
        self.atom_active = self.d.intern_atom("_NET_ACTIVE_WINDOW")
        self.atom_pid = self.d.intern_atom("_NET_WM_PID")
        self.atom_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.atom_ping = self.d.intern_atom("_NET_WM_PING")
        # Programs answer a ping on the root window, with this mask.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.d.sync()

    def grab(self, x, y, w, h):
        return self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data

    def ping(self, window_id, timeout=120):
        """Waits until the program owning the window has worked through its events."""
        window = self.d.create_resource_object("window", window_id)
        stamp = int(time.time() * 1000) & 0xFFFFFFFF
        window.send_event(xevent.ClientMessage(
            window=window, client_type=self.atom_protocols,
            data=(32, [self.atom_ping, stamp, window_id, 0, 0])), event_mask=0)
        self.d.flush()
        end = time.perf_counter() + timeout
        while time.perf_counter() < end:
            select.select([self.d.fileno()], [], [], 0.05)
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.ClientMessage and e.client_type == self.atom_protocols and \
                        e.data[1][0] == self.atom_ping and e.data[1][1] == stamp:
                    return
        raise TimeoutError("no answer to a ping")

    def wait_drawn(self, timeout):
        """Waits until the server reports drawing (or timeout seconds); drains the events."""
        self.d.flush()
        if not self.d.pending_events():
            select.select([self.d.fileno()], [], [], timeout)
        while self.d.pending_events():
            self.d.next_event()

    def until(self, predicate, timeout, what):
        end = time.perf_counter() + timeout
        while True:
            found = predicate()
            if found:
                return found
            if time.perf_counter() > end:
                raise TimeoutError(what)
            self.wait_drawn(0.01)

    def keycode(self, char):
        names = {"/": "slash", ".": "period", "-": "minus", " ": "space", "\n": "Return"}
        keysym = XK.string_to_keysym(names.get(char, char))
        return self.d.keysym_to_keycode(keysym)

    def key(self, name, modifiers=()):
        codes = [self.d.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        for c in codes:
            xtest.fake_input(self.d, X.KeyPress, c)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, c)
        self.d.flush()

    def type(self, text):
        for char in text:
            code = self.keycode(char)
            xtest.fake_input(self.d, X.KeyPress, code)
            xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.flush()

    def click(self, x, y, button=1):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.d, X.ButtonPress, button)
        xtest.fake_input(self.d, X.ButtonRelease, button)
        self.d.flush()

    def active_window(self):
        prop = self.root.get_full_property(self.atom_active, X.AnyPropertyType)
        if not prop or not prop.value or prop.value[0] == 0:
            return None
        return self.d.create_resource_object("window", prop.value[0])

    def popup_shown(self):
        """Whether a menu or list pops up (an override-redirect window is mapped)."""
        for window in self.root.query_tree().children:
            try:
                attributes = window.get_attributes()
                if attributes.override_redirect and attributes.map_state == X.IsViewable:
                    geometry = window.get_geometry()
                    if geometry.x >= 0 and geometry.y >= 0:  # not the manager's own
                        return True
            except Exception:
                pass
        return False

    def window_of(self, pid):
        """The top-level client window of a process, once mapped, with its place on screen."""
        for frame in self.root.query_tree().children:
            try:
                inside = list(frame.query_tree().children)
            except Exception:  # gone meanwhile
                continue
            for window in [frame] + inside:
                try:
                    prop = window.get_full_property(self.atom_pid, X.AnyPropertyType)
                    if prop and prop.value[0] == pid and \
                            window.get_attributes().map_state == X.IsViewable:
                        geometry = window.get_geometry()
                        origin = window.translate_coords(self.root, 0, 0)
                        return (-origin.x, -origin.y, geometry.width, geometry.height, window.id)
                except Exception:
                    pass
        return None


def changed_columns(before, after, width):
    """How many columns of a pixel band differ (the caret is one column wide)."""
    if before == after:
        return 0
    rows = len(before) // (width * 4)
    columns = set()
    for row in range(rows):
        start = row * width * 4
        a = before[start:start + width * 4]
        b = after[start:start + width * 4]
        if a == b:
            continue
        for x in range(width):
            if a[x * 4:x * 4 + 3] != b[x * 4:x * 4 + 3]:
                columns.add(x)
    return len(columns)


def changed_rows(before, after, width):
    rows = len(before) // (width * 4)
    return [r for r in range(rows)
            if before[r * width * 4:(r + 1) * width * 4] != after[r * width * 4:(r + 1) * width * 4]]


class Program:
    def __init__(self, screen, kind, env, state_root, log_dir):
        self.screen = screen
        self.kind = kind
        self.env = dict(env)
        self.env["XDG_STATE_HOME"] = tempfile.mkdtemp(dir=state_root)  # no recovery copies left
        self.log_dir = log_dir
        self.process = None
        self.window = None

    def start(self, menu_reference=None):
        """Starts the program; returns the seconds to its window painted and the menu strip."""
        t0 = time.perf_counter()
        self.process = spawn([PROGRAMS[self.kind]], self.env,
                             os.path.join(self.log_dir, self.kind + ".log"))
        pid = self.process.pid

        def menu_strip(window):
            x, y, w, _ = window[:4]
            return self.screen.grab(x, y + 4, w, 12)  # the menu bar's text

        def painted():
            window = self.screen.window_of(pid)
            if window and menu_strip(window) == menu_reference:
                return window
            return None

        if menu_reference is None:
            self.screen.until(lambda: self.screen.window_of(pid), 20, "window of " + self.kind)
            time.sleep(2)
            self.window = self.screen.window_of(pid)
            return None, menu_strip(self.window)
        self.window = self.screen.until(painted, 20, "window painted")
        return time.perf_counter() - t0, menu_reference

    def settle(self, quiet=0.3, timeout=120):
        """Waits until the program has handled what was sent and nothing but the caret and
        the clock has been drawn for a while."""
        self.screen.ping(self.window[4], timeout)
        end = time.perf_counter() + timeout
        last = time.perf_counter()
        while time.perf_counter() - last < quiet and time.perf_counter() < end:
            self.screen.d.flush()
            ready, _, _ = select.select([self.screen.d.fileno()], [], [], quiet / 3)
            while self.screen.d.pending_events():
                event = self.screen.d.next_event()
                area = getattr(event, "area", None)
                # Not the caret's blinking, nor the status bar's clock at the bottom.
                if area is not None and area.width > 3 and \
                        area.y + area.height < self.screen.height - 30:
                    last = time.perf_counter()

    def open_dialog(self):
        self.screen.key("f", ["Alt_L"])
        time.sleep(0.3)
        self.screen.key("o")

        def dialog():
            window = self.screen.active_window()
            if window is None:
                return None
            name = window.get_wm_name()
            return window if name == "Open" else None

        self.screen.until(dialog, 20, "Open dialog")
        time.sleep(0.5)

    def dialog_gone(self):
        window = self.screen.active_window()
        try:
            return window is not None and window.get_wm_name() != "Open"
        except Exception:  # closed meanwhile
            return False

    def close_completions(self):
        """Closes the list of matching file names that pops up under the typed name (it
        comes when the folder has been read) with Escape, which leaves the dialog open."""
        for _ in range(5):
            time.sleep(0.8)
            if not self.screen.popup_shown():
                break
            self.screen.key("Escape")
        window = self.screen.active_window()
        if window is None or window.get_wm_name() != "Open" or self.screen.popup_shown():
            raise RuntimeError("the Open dialog is not ready for Enter")

    def stop(self):
        if self.process:
            stop(self.process)
        self.process = None


class Band:
    """The caret's line near the caret, found by typing one untimed character: the rows that
    changed, and the columns from the first change (where the caret was) on, which keeps the
    scroll bar out."""

    def __init__(self, screen, window, top, bottom):
        x, y, w, h = window[:4]
        self.screen = screen
        y += top  # below the menu bar and toolbar
        h -= top + bottom  # not the status bar's clock
        w -= 24  # nor the scroll bar, which moves while the rest is laid out
        before = screen.grab(x, y, w, h)
        screen.type(TYPED)
        # The program may still be laying the document out (after Ctrl+End, say).
        end = time.perf_counter() + 120
        while True:
            screen.wait_drawn(0.5)
            after = screen.grab(x, y, w, h)
            rows = changed_rows(before, after, w)
            if rows and changed_columns(before[rows[0] * w * 4:(rows[-1] + 1) * w * 4],
                                        after[rows[0] * w * 4:(rows[-1] + 1) * w * 4], w) >= 3:
                break
            if time.perf_counter() > end:
                raise RuntimeError("the typed character did not show")
        time.sleep(0.3)
        after = screen.grab(x, y, w, h)
        rows = changed_rows(before, after, w)
        # The largest run of neighbouring changed rows is the caret's line.
        groups, group = [], [rows[0]]
        for r in rows[1:]:
            if r - group[-1] <= 2:
                group.append(r)
            else:
                groups.append(group)
                group = [r]
        groups.append(group)
        line = max(groups, key=len)
        top = max(0, line[0] - 4)
        height = min(line[-1] + 5, h) - top
        first = w
        for r in line:
            a = before[r * w * 4:(r + 1) * w * 4]
            b = after[r * w * 4:(r + 1) * w * 4]
            first = min(first, next((i for i in range(w) if a[i * 4:i * 4 + 3] != b[i * 4:i * 4 + 3]), w))
        left = max(0, first - 16)
        self.x, self.y, self.w, self.h = x + left, y + top, min(360, w - left), height
        self.typed = self.grab()  # the line with the character typed
        log(f"  band {self.x},{self.y} {self.w}x{self.h}")

    def grab(self):
        return self.screen.grab(self.x, self.y, self.w, self.h)

    def changed(self, reference):
        return changed_columns(reference, self.grab(), self.w) >= 3

    def shows_typed(self):
        return changed_columns(self.typed, self.grab(), self.w) <= 2


def keystrokes(screen, new_band, count):
    """Times count keystrokes; one whose character is not seen (the line moved: a wrap or a
    scroll) is left out and the caret's line is found again."""
    times = []
    band = new_band()
    for _ in range(count):
        screen.wait_drawn(0.05)
        reference = band.grab()
        t0 = time.perf_counter()
        screen.type(TYPED)
        try:
            screen.until(lambda: band.changed(reference), 10, "typed character")
        except TimeoutError:
            log("  a keystroke was not seen; finding the caret's line again")
            band = new_band()
            continue
        times.append(time.perf_counter() - t0)
    return times


def place_caret(screen, window, where):
    if where == "start":
        screen.key("Home", ["Control_L"])
    elif where == "end":
        screen.key("End", ["Control_L"])
    elif where == "cell":
        # The document opens with the table: one step on from its start is its first cell.
        screen.key("Home", ["Control_L"])
        time.sleep(0.5)
        screen.key("Right")
    else:
        # The middle: the scroll bar's thumb to half way with a middle click, then a click
        # in the text at the middle of the view.
        screen.key("Home", ["Control_L"])
        time.sleep(0.5)
        x, y, w, h = window[:4]
        row = screen.grab(x, y + h // 2, w, 1)
        white = [i for i in range(w) if row[i * 4:i * 4 + 3] == b"\xff\xff\xff"]
        right = max(white)
        column = screen.grab(x + right - 5, y, 1, h)
        whites = [i for i in range(h) if column[i * 4:i * 4 + 3] == b"\xff\xff\xff"]
        top, bottom = min(whites), max(whites)
        screen.click(x + right + 8, y + (top + bottom) // 2, button=2)
        time.sleep(1.5)
        screen.click(x + (min(white) + right) // 2, y + (top + bottom) // 2)
    time.sleep(1.0)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keys", type=int, default=20)
    parser.add_argument("--work", default="/tmp/tinora-bench")
    parser.add_argument("--display", default=None, help="default: the first free of :150-:199")
    parser.add_argument("--only", choices=list(PROGRAMS))
    parser.add_argument("--docs", default=",".join(DOCUMENTS))
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()
    docs = args.docs.split(",")
    if args.display is None:
        free = [n for n in range(150, 200) if not os.path.exists(f"/tmp/.X{n}-lock")]
        if not free:
            sys.exit("no free display among :150-:199; name one with --display")
        args.display = f":{free[0]}"

    if not args.no_build:
        subprocess.run([os.path.join(ROOT, "bench", "make-docs.sh"), args.work], check=True)
        subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DTINORA_SANITIZE=OFF",
                        "-DTINORA_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["ninja", "-C", BUILD, "tinora", "bare-editor"], check=True,
                       stdout=subprocess.DEVNULL)

    atexit.register(cleanup)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    scratch = tempfile.mkdtemp(prefix="tinora-ibench-")
    atexit.register(shutil.rmtree, scratch, True)
    env = dict(os.environ)
    env.update(DISPLAY=args.display, HOME=scratch, XDG_RUNTIME_DIR=scratch,
               XDG_CONFIG_HOME=os.path.join(scratch, "config"), LC_ALL="C.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("SESSION_MANAGER", None)
    spawn(["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], env)
    screen = None
    for _ in range(100):
        try:
            screen = Screen(args.display)
            break
        except Exception:
            time.sleep(0.1)
    if screen is None:
        sys.exit("Xvfb did not start on " + args.display)
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], env=env, capture_output=True, text=True,
                         check=True).stdout.split()
    env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
    atexit.register(lambda: os.kill(int(bus[1]), signal.SIGTERM))
    spawn(["openbox"], env)
    time.sleep(1)

    results = {}  # (figure, program) -> [seconds]

    def add(figure, kind, values):
        results.setdefault((figure, kind), []).extend(values)
        log(f"  {kind}: {figure}: " + " ".join(f"{v * 1000:.1f}" for v in values))

    kinds = [args.only] if args.only else list(PROGRAMS)
    for kind in kinds:
        menu = None
        open_bands = {}
        for run in range(args.runs + 1):  # run 0 finds where things are drawn, untimed
            for name in docs:
                path, places = DOCUMENTS[name]
                program = Program(screen, kind, env, scratch, args.work)
                try:
                    seconds, menu = program.start(menu)
                    if run > 0:
                        add("start: process start to window painted", kind, [seconds])
                    time.sleep(0.5)
                    if path:
                        program.open_dialog()
                        screen.type(os.path.join(args.work, path))
                        program.close_completions()
                        if run == 0:
                            screen.key("Return")
                            program.settle(quiet=0.5)
                            screen.key("Home", ["Control_L"])
                            program.settle()
                            open_bands[name] = Band(screen, program.window, EDITOR_TOP[kind], BELOW_EDITOR[kind])
                        else:
                            band = open_bands[name]
                            t0 = time.perf_counter()
                            screen.key("Return")
                            # A key pressed before the dialog is gone would go to it.
                            screen.until(program.dialog_gone, 20, "Open dialog closed")
                            screen.type(TYPED)
                            screen.until(band.shows_typed, 120, "opened document")
                            add(f"open {name}: Enter in the Open dialog to a typed character shown",
                                kind, [time.perf_counter() - t0])
                        program.settle()
                    if run == 0:
                        continue
                    for where in places:
                        place_caret(screen, program.window, where)
                        program.settle()
                        add(f"keystroke, {name}, caret at the {where}", kind,
                            keystrokes(screen, lambda: Band(screen, program.window,
                                                            EDITOR_TOP[kind], BELOW_EDITOR[kind]), args.keys))
                    log(kind, "run", run, name, "done")
                except (TimeoutError, RuntimeError) as error:
                    log(kind, "run", run, name, "failed:", error)
                    subprocess.run(["import", "-display", args.display, "-window", "root",
                                    os.path.join(args.work, f"failed-{kind}-{name}.png")])
                finally:
                    program.stop()

    figures = []
    for figure, _ in results:
        if figure not in figures:
            figures.append(figure)
    print(f"\n{'figure':<72} " + " ".join(f"{k:>22}" for k in kinds))
    for figure in figures:
        cells = []
        for kind in kinds:
            values = results.get((figure, kind))
            if not values:
                cells.append(f"{'—':>22}")
                continue
            ms = [v * 1000 for v in values]
            cells.append(f"{statistics.median(ms):>8.1f} / {percentile(ms, 95):>7.1f} ms"
                         .rjust(22))
        print(f"{figure:<72} " + " ".join(cells))
    print("\n(median / 95th percentile)")


if __name__ == "__main__":
    main()
