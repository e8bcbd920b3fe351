"""What the end-to-end tests share: a desktop of their own (a private X server, session bus,
home and runtime folder, and on request a window manager or a Wayland compositor on that
server), the real program started in a process group of its own and ended with all of it
whatever happens, and the program as the outside finds it: its accessible objects over
AT-SPI, its X windows, the pointer and keys through xdotool, the screen through ImageMagick.

A test script is run as `script.py <program> <artifact dir> [arguments]` by CTest, and hands
its checks to main(), which reports PASS, FAIL (exit 1) or SKIP (exit 77).
"""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 20  # seconds the program may take for any one step; it starts slowly on a busy CI
APP_NAME = "listbox-items"  # the program's name on the accessibility bus
# The caller's settings that would change what the program shows or where it goes.
FOREIGN_SETTINGS = ("WAYLAND_DISPLAY", "QT_ACCESSIBILITY", "QT_SCALE_FACTOR", "QT_QPA_PLATFORMTHEME",
                    "QT_STYLE_OVERRIDE", "QT_WAYLAND_DECORATION", "QT_WAYLAND_DISABLE_WINDOWDECORATION",
                    "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")


class Failure(Exception):
    pass


class Skip(Exception):
    """The test cannot run here at all (not a fault of the program): CTest counts it skipped."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def ok(message):
    print("ok: " + message, flush=True)


# Waiting, with the AT-SPI events delivered meanwhile.

def pump():
    """Delivers the AT-SPI events that arrived meanwhile to the listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def pump_for(seconds, step=0.005):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        time.sleep(step)


def wait_for(what, probe, timeout=TIMEOUT, step=0.1):
    """probe() until it returns something true, and that value; Failure after timeout seconds.
    An object that went away while probe() looked at it counts as not found yet."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            found = probe()
        except GLib.GError:
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


# Processes.

def run_tool(args, **kwargs):
    """A tool's output; Failure-free: a tool that fails raises CalledProcessError."""
    return subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=30, check=True,
                          **kwargs).stdout


class Process:
    """A process in a process group of its own (with whatever it starts), ended with all of it."""

    def __init__(self, command, log, env=None, pass_fds=(), preexec=None):
        self.own_log = isinstance(log, str)
        self.log = open(log, "w") if self.own_log else log
        self.command = [str(c) for c in command]
        self.process = subprocess.Popen(self.command, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT, env=env, pass_fds=pass_fds,
                                        start_new_session=True)
        self.pid = self.process.pid

    def poll(self):
        return self.process.poll()

    @property
    def returncode(self):
        return self.process.returncode

    def wait(self, timeout, pumping=False):
        """The exit code, or None if it still runs after timeout seconds; pumping: delivering
        the AT-SPI events meanwhile, as every other wait of a test does."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                return None
            if pumping:
                pump()
            time.sleep(0.05)
        return self.process.returncode

    def signal_group(self, number):
        try:
            os.killpg(self.pid, number)
        except (ProcessLookupError, PermissionError):
            pass

    def stop(self, grace=10):
        """Ends the whole group: SIGTERM, then SIGKILL after grace seconds."""
        if self.process.poll() is None:
            self.signal_group(signal.SIGTERM)
            if self.wait(grace) is None:
                self.signal_group(signal.SIGKILL)
                self.process.wait()
        # What the leader left running in its group goes too.
        self.signal_group(signal.SIGKILL)
        if self.own_log:
            self.log.close()


# The desktop.

class Scoped:
    """A context manager of what start() starts and stop() ends, also after a failed start."""

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()


class Desktop(Scoped):
    """A private Xvfb (its display chosen by itself), a private session bus, and a scratch
    home, runtime, configuration, data and cache folder; Qt on xcb and, unless accessible is
    false, the accessibility bridge of every Qt program on.
    Applied to this process's environment, which the program and the tools inherit and the
    AT-SPI client of this process uses. With window_manager, openbox runs on
    it (a desktop's activation and placement; a screen reader follows only the active window).
    A context manager: everything it started ends on leaving it."""

    def __init__(self, artifacts, name, window_manager=False, accessible=True, screen="1024x768x24"):
        self.artifacts, self.name, self.screen, self.accessible = artifacts, name, screen, accessible
        self.work = tempfile.mkdtemp(prefix=f"listbox-items-{name}-")
        os.chmod(self.work, 0o755)  # a compositor run as another user reads its configuration here
        self.xvfb = self.bus = self.wm = None
        self.want_window_manager = window_manager

    def log(self, what):
        return os.path.join(self.artifacts, f"{what}-{self.name}.log")

    def start(self):
        os.makedirs(self.artifacts, exist_ok=True)
        for name in FOREIGN_SETTINGS:
            os.environ.pop(name, None)
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        os.environ.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, "config"),
                          XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                          GSETTINGS_BACKEND="memory", QT_QPA_PLATFORM="xcb")
        os.environ["DISPLAY"] = ":" + self.start_xvfb()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
        if self.accessible:
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        else:
            os.environ.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        if self.want_window_manager:
            self.start_window_manager()

    def read_line(self, command, log, what):
        """Starts command, which writes one line to the fd it is given ("{fd}" in it), and returns
        the line and the process; Failure with its log if it writes none."""
        read, write = os.pipe()
        process = Process([c.replace("{fd}", str(write)) for c in command], log, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            line = pipe.readline().strip()
        if not line:
            process.stop()
            with open(log) as text:
                raise Failure(f"no {what} could be started: {text.read()}")
        return line, process

    def start_xvfb(self):
        display, self.xvfb = self.read_line(["Xvfb", "-displayfd", "{fd}", "-screen", "0", self.screen,
                                             "-nolisten", "tcp"], self.log("xvfb"), "X server")
        return display

    def start_bus(self):
        address, self.bus = self.read_line(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                            "--print-address={fd}"], self.log("dbus"), "session bus")
        return address

    def start_window_manager(self):
        self.wm = Process(["openbox", "--config-file", os.path.join(HERE, "openbox-rc.xml")], self.log("openbox"))

        def managing():
            check(self.wm.poll() is None, f"openbox ended with {self.wm.returncode}")
            return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                 capture_output=True, text=True).stdout
        wait_for("the window manager", managing, 10)

    def stop_window_manager(self):
        if self.wm is not None:
            self.wm.stop()
            self.wm = None

    def stop(self):
        self.stop_window_manager()
        for process in (self.bus, self.xvfb):
            if process is not None:
                process.stop()
        self.bus = self.xvfb = None
        shutil.rmtree(self.work, ignore_errors=True)

    # The screen, the pointer and the keys.

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
        return path

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True, timeout=30)

    def focus_window(self, title):
        """Gives the window of that title the keyboard (where no window manager does)."""
        self.xdotool("search", "--sync", "--name", f"^{title}$", "windowfocus", "--sync")

    def screen_size(self):
        info = run_tool(["xwininfo", "-root"])
        return tuple(int(re.search(rf"^\s*{key}:\s*(\d+)", info, re.MULTILINE).group(1)) for key in ("Width", "Height"))

    def visible_windows(self, title):
        """The X windows (ids) of that title that are shown."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True, timeout=30).stdout.split()
        return [int(w) for w in found]

    def geometry(self, window):
        """(x, y, width, height) of an X window on the screen."""
        value = {}
        for line in run_tool(["xwininfo", "-id", window]).splitlines():
            key, _, rest = line.strip().partition(":")
            value[key] = rest.strip()
        return (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]),
                int(value["Width"]), int(value["Height"]))

    def close_window(self, window):
        """WM_DELETE_WINDOW to an X window, as a window manager's close button sends it."""
        XDisplay().close_window(window)


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


class XDisplay:
    """Just enough of libX11 to send what a window manager sends."""

    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(None)
        check(self.display, "cannot open the X display")

    def close_window(self, window):
        event = XEvent()
        message = event.xclient
        message.type = 33  # ClientMessage
        message.window = window
        message.message_type = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = self.x.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)
        self.x.XCloseDisplay(self.display)


class Compositor(Scoped):
    """A Wayland compositor (sway or weston) on its X11 backend inside the desktop's X server,
    in a session of its own, and the environment in which the program is its client. sway
    refuses to run as root: as root the compositor runs as nobody, with a runtime folder of its
    own (mode 0700, as a desktop session's), whose sockets root still reaches. Skip where it
    cannot run at all."""

    SWAY_CONF = "xwayland disable\ndefault_border normal\nfocus_follows_mouse no\n"
    WESTON_INI = ("[core]\nidle-time=0\n\n[shell]\nbackground-color=0xff204060\npanel-position=none\n"
                  "locking=false\n")

    def __init__(self, desktop, name):
        self.desktop, self.name = desktop, name
        self.process = None

    def start(self):
        work = self.desktop.work
        runtime = os.path.join(work, "compositor-runtime")
        os.mkdir(runtime, 0o700)
        as_user = []
        if os.getuid() == 0:
            try:
                group = run_tool(["id", "-gn", "nobody"]).strip()
            except subprocess.CalledProcessError:
                raise Skip(f"no user nobody to run {self.name} as")
            shutil.chown(runtime, "nobody", group)
            as_user = ["setpriv", "--reuid=nobody", f"--regid={group}", "--clear-groups"]
            if subprocess.run(as_user + ["true"], capture_output=True).returncode != 0:
                raise Skip("cannot drop to the user nobody (setpriv)")
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": os.environ["DISPLAY"], "XDG_RUNTIME_DIR": runtime,
               "HOME": runtime}
        log = os.path.join(self.desktop.artifacts, f"{self.name}.log")
        if self.name == "sway":
            conf = os.path.join(work, "sway.conf")
            with open(conf, "w") as out:
                out.write(self.SWAY_CONF)
            os.chmod(conf, 0o644)
            # A configuration sway refuses is our fault, not the machine's: that fails.
            validated = subprocess.run(as_user + ["sway", "--validate", "-c", conf], env=env, capture_output=True,
                                       text=True)
            check(validated.returncode == 0, f"sway refuses the configuration: {validated.stdout}{validated.stderr}")
            # wlroots' X11 backend; pixman draws on any X server (no DRI3 or GL needed).
            env.update(WLR_BACKENDS="x11", WLR_RENDERER="pixman", WLR_X11_OUTPUTS="1")
            command = as_user + ["sway", "-c", conf]
        else:
            ini = os.path.join(work, "weston.ini")
            with open(ini, "w") as out:
                out.write(self.WESTON_INI)
            os.chmod(ini, 0o644)
            command = as_user + ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=1024",
                                 "--height=768", f"--config={ini}", "--socket=wayland-1", "--debug"]
        self.process = Process(command, log, env=env)
        # Ready when its Wayland socket is there and, for sway, its IPC answers with an output
        # (sway opens its socket before its backend starts, and ends if that fails).
        deadline = time.monotonic() + 20
        socket = None
        while time.monotonic() < deadline and self.process.poll() is None:
            socket = self.ready(runtime)
            if socket:
                break
            time.sleep(0.1)
        if not socket:
            with open(log) as text:
                print(text.read())
            if self.process.poll() is not None:
                raise Skip(f"{self.name} ended before it took clients (its log above)")
            raise Failure(f"{self.name} runs but was not ready in 20 s")
        # The program, its bus and the tools keep the runtime folder of the desktop (Qt warns
        # of one it does not own); they reach the compositor by the socket's full path.
        os.environ.update(WAYLAND_DISPLAY=os.path.join(runtime, socket), QT_QPA_PLATFORM="wayland")

    def ready(self, runtime):
        sockets = sorted(n for n in os.listdir(runtime) if n.startswith("wayland-") and not n.endswith(".lock"))
        if not sockets:
            return None
        if self.name == "sway":
            ipc = [n for n in os.listdir(runtime) if n.startswith("sway-ipc.")]
            if not ipc:
                return None
            os.environ["SWAYSOCK"] = os.path.join(runtime, ipc[0])
            outputs = subprocess.run(["swaymsg", "-t", "get_outputs"], capture_output=True, text=True)
            if '"name"' not in outputs.stdout:
                return None
        return sockets[0]

    def stop(self):
        if self.process is not None:
            self.process.stop(grace=5)
            self.process = None


# The program and its accessible objects.

class Program(Process):
    """The program under test, and what AT-SPI shows of it (found by its process id)."""

    def __init__(self, path, log, args=(), wrapper=(), env=None):
        env = dict(os.environ if env is None else env)
        if os.environ.get("QT_QPA_PLATFORM") == "wayland" and env.get("ASAN_OPTIONS"):
            # Qt's Wayland libraries and libwayland-client have no frame pointers: only the slow
            # unwinder gives leak reports the stacks that the suppressions name Qt's code by.
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        super().__init__([*wrapper, path, *args], log, env=env)
        self.app = None

    def application(self, timeout=TIMEOUT):
        """The program on the accessibility bus; Failure if it ends before it shows there."""
        desktop = pyatspi.Registry.getDesktop(0)

        def probe():
            if self.poll() is not None:
                raise Failure(f"the program ended with exit code {self.returncode} before it showed "
                              f"(its log: {self.log.name})")
            return next((a for a in children(desktop) if a.name == APP_NAME and process_id(a) == self.pid), None)
        self.app = wait_for("the program on the accessibility bus", probe, timeout)
        return self.app

    def window(self, name="Form2", timeout=TIMEOUT):
        """Its shown top-level window of that name."""
        app = self.app or self.application(timeout)
        return wait_for(f"the window {name}", lambda: next(
            (w for w in children(app) if w.name == name and w.getState().contains(pyatspi.STATE_SHOWING)), None),
            timeout)


def process_id(accessible):
    try:
        return accessible.get_process_id()
    except Exception:
        return None


def children(acc):
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]


def find(root, role, name):
    return pyatspi.findDescendant(root, lambda a: a is not None and a.getRole() == role and a.name == name)


def labels(root):
    """The texts of the labels below root, in tree order."""
    return [a.name for a in pyatspi.findAllDescendants(root, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name)]


def action_names(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(acc, name):
    names = [n.lower() for n in action_names(acc)]
    if name.lower() not in names:
        raise Failure(f'{acc.getRoleName()} "{acc.name}" offers no {name} action, only {names}')
    acc.queryAction().doAction(names.index(name.lower()))


def press(acc):
    do_action(acc, "press")


def open_box(app):
    """The message box the program shows now, or None."""
    for window in children(app):
        if window.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) \
                and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def read_box(app, expected):
    """The message box that must open now, once it shows; Failure unless its text is expected."""
    box = wait_for(f'the message "{expected}"', lambda: open_box(app))
    texts = labels(box)
    if texts != [expected]:
        raise Failure(f'message box shows {texts}, expected "{expected}"')
    return box


def dismiss_box(app, box):
    """OK on the box, and wait until it is gone."""
    press(wait_for("the OK button", lambda: find(box, pyatspi.ROLE_PUSH_BUTTON, "OK")))
    wait_for("the message box to close", lambda: open_box(app) is None)


def answer_box(app, expected):
    """Reads the message box that must open now, checks its text and dismisses it with OK."""
    dismiss_box(app, read_box(app, expected))
    ok(f'message "{expected}" read and dismissed')


def describe(acc):
    line = acc.getRoleName() + (f' "{acc.name}"' if acc.name else "")
    if acc.description:
        line += f" ({acc.description})"
    state = acc.getState()
    flags = [n for n, s in (("selectable", pyatspi.STATE_SELECTABLE), ("selected", pyatspi.STATE_SELECTED),
                            ("focused", pyatspi.STATE_FOCUSED)) if state.contains(s)]
    if flags:
        line += " [" + ", ".join(flags) + "]"
    actions = action_names(acc)
    if actions:
        line += " {" + ", ".join(actions) + "}"
    return line


def dump(acc, depth=0):
    print("  " * depth + describe(acc))
    for child in children(acc):
        dump(child, depth + 1)


# The script's entry.

def main_on_desktop(run, usage, name, min_args=2, max_args=2, **options):
    """main() of run(desktop, *arguments), on a Desktop(artifacts, name, **options) of its own;
    the artifact folder is the second argument."""
    def on_own_desktop(program, artifacts, *rest):
        with Desktop(artifacts, name, **options) as desktop:
            return run(desktop, program, artifacts, *rest)
    main(on_own_desktop, usage, min_args, max_args)


def main(run, usage, min_args=2, max_args=2):
    """run(*arguments) with the script's arguments (at least min_args, at most max_args or any
    number if None) (the program's path made absolute); prints
    PASS, or FAIL and exits 1 on Failure, or SKIP and exits 77 on Skip. A time-out's SIGTERM
    ends the run as a failure does, everything it started included."""
    args = sys.argv[1:]
    if len(args) < min_args or (max_args is not None and len(args) > max_args):
        sys.exit(usage)
    args[0] = os.path.realpath(args[0])
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped (SIGTERM)"))
    try:
        result = run(*args)
    except Skip as skip:
        print("SKIP:", skip, flush=True)
        sys.exit(77)
    except Failure as failure:
        print("FAIL:", failure, flush=True)
        sys.exit(1)
    print("PASS" + (f" ({result})" if result else ""), flush=True)
