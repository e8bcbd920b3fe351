#!/usr/bin/python3
"""The real program as the outside sees it, on a private X server:

- Qt's own command-line options do nothing: started with any of them, the program opens no
  listening socket, opens none of the files or folders they name, shows its window centred
  and ends with exit code 0 when the window manager closes the window;
- a window manager's close of the window while a message box is open is not lost: the box
  closes and the program ends with exit code 0.

Usage: outside.py <program> <artifact dir>   (run by run-e2e.sh, inside a session bus)
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import e2e

TIMEOUT = e2e.TIMEOUT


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
        if not self.display:
            raise e2e.Failure("cannot open the X display")

    def close_window(self, window):
        """WM_DELETE_WINDOW, as a window manager's close button sends it."""
        event = XEvent()
        message = event.xclient
        message.type = 33  # ClientMessage
        message.window = window
        message.message_type = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = self.x.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)


def visible_windows(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True, timeout=30).stdout.split()
    return [int(w) for w in found]


def geometry(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, timeout=30).stdout
    value = {}
    for line in info.splitlines():
        key, _, rest = line.strip().partition(":")
        value[key] = rest.strip()
    return (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]),
            int(value["Width"]), int(value["Height"]))


def screen_size():
    info = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, timeout=30).stdout
    width = next(int(l.split(":")[1]) for l in info.splitlines() if l.strip().startswith("Width:"))
    height = next(int(l.split(":")[1]) for l in info.splitlines() if l.strip().startswith("Height:"))
    return width, height


def start(command, log, traced=False):
    """The program (or strace and the program) in a process group of its own, so that a failed
    check can end all of it."""
    e2e.wait_for("no window Form2 left from before", lambda: not visible_windows("^Form2$"))
    env = os.environ.copy()
    if traced:
        # LeakSanitizer cannot run under ptrace; a sanitizer build checks leaks in the untraced run.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, start_new_session=True, env=env)


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def wait_for_exit(process, what):
    try:
        return process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise e2e.Failure(f"the program did not end after {what}")


def check_started_with(program, args, display, artifacts, name, forbidden_paths):
    """Starts the program with args under strace; checks the window, the close and the trace."""
    trace = os.path.join(artifacts, f"outside-{name}.strace")
    log = open(os.path.join(artifacts, f"outside-{name}.log"), "w")
    process = start(["strace", "-f", "-qq", "-o", trace, "-e", "trace=open,openat,listen", program] + args, log,
                    traced=True)
    try:
        try:
            window = e2e.wait_for("the window Form2", lambda: (visible_windows("^Form2$") or [None])[0])
        except e2e.Failure:
            if process.poll() is not None:
                raise e2e.Failure(f"the program ended with exit code {process.returncode} before showing its window")
            raise
        x, y, width, height = geometry(window)
        screen_width, screen_height = screen_size()
        if abs(x - (screen_width - width) / 2) > 1 or abs(y - (screen_height - height) / 2) > 1:
            raise e2e.Failure(f"the window is at ({x}, {y}), size {width}x{height}: not centred on "
                              f"{screen_width}x{screen_height}")
        close_and_expect_exit_zero(display, window, process, "the window manager closed the window")
    finally:
        stop(process)
        log.close()
    with open(trace) as lines:
        for line in lines:
            if " listen(" in line:
                raise e2e.Failure("the program opened a listening socket: " + line.strip())
            for path in forbidden_paths:
                if path in line:
                    raise e2e.Failure("the program opened what an argument named: " + line.strip())
    print(f"ok: started with {args or 'no arguments'}: no listening socket, nothing opened, "
          f"centred, exit code 0 on close")


def close_and_expect_exit_zero(display, window, process, what):
    display.close_window(window)
    code = wait_for_exit(process, what)
    if code != 0:
        raise e2e.Failure(f"exit code {code} after {what}")


def check_close_during_message_box(program, display, artifacts):
    log = open(os.path.join(artifacts, "outside-close-during-box.log"), "w")
    process = start([program], log)
    try:
        desktop = e2e.pyatspi.Registry.getDesktop(0)
        app = e2e.wait_for("the program on the accessibility bus", lambda: next(
            (a for a in e2e.children(desktop) if a.name == "listbox-items"), None))
        window = e2e.wait_for("the window Form2", lambda: next(
            (w for w in e2e.children(app) if w.name == "Form2"
             and w.getState().contains(e2e.pyatspi.STATE_SHOWING)), None))
        e2e.press(e2e.find(window, e2e.pyatspi.ROLE_PUSH_BUTTON, "Btn_Remove_Item"))
        e2e.wait_for("the message box", lambda: e2e.open_box(app))
        form = e2e.wait_for("the X window of Form2", lambda: (visible_windows("^Form2$") or [None])[0])
        close_and_expect_exit_zero(display, form, process,
                                   "the window manager closed the window during a message box")
    finally:
        stop(process)
        log.close()
    print("ok: a close during a message box closed the box and ended the program with exit code 0")


def run(program, artifacts):
    display = XDisplay()
    scratch = tempfile.mkdtemp(prefix="listbox-items-outside-")
    plugins = os.path.join(scratch, "plugins")
    os.makedirs(os.path.join(plugins, "platforms"))
    style_sheet = os.path.join(scratch, "hostile.qss")
    with open(style_sheet, "w") as f:
        f.write("QWidget { background: red; }\n")
    cases = [
        ("plain", [], []),
        ("platform-vnc", ["-platform", "vnc"], []),
        ("platformpluginpath", ["-platformpluginpath", plugins], [plugins]),
        ("stylesheet", ["-stylesheet", style_sheet], [style_sheet]),
        ("qwindowgeometry", ["-qwindowgeometry", "200x150+5+5"], []),
        ("platform-unknown", ["-platform", "nosuchplatform"], []),
    ]
    failures = []
    try:
        check_all(program, display, artifacts, cases, failures)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        raise e2e.Failure(f"{len(failures)} of {len(cases) + 1} checks failed")


def check_all(program, display, artifacts, cases, failures):
    for name, args, forbidden in cases:
        try:
            check_started_with(program, args, display, artifacts, name, forbidden)
        except e2e.Failure as failure:
            failures.append(f"started with {args}: {failure}")
            print("FAIL:", failures[-1])
    try:
        check_close_during_message_box(program, display, artifacts)
    except e2e.Failure as failure:
        failures.append(f"close during a message box: {failure}")
        print("FAIL:", failures[-1])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        run(os.path.realpath(sys.argv[1]), sys.argv[2])
    except e2e.Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
