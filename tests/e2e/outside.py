#!/usr/bin/python3
"""The real program as the outside sees it, on a private X server:

- Qt's own command-line options do nothing: started with any of them, the program opens no
  listening socket, opens none of the files or folders they name, shows its window centred
  and ends with exit code 0 when the window manager closes the window;
- a window manager's close of the window while a message box is open is not lost: the box
  closes and the program ends with exit code 0.

Usage: outside.py <program> <artifact dir>   (CTest's e2e.outside; on a desktop of its own,
       tests/e2e/harness.py)
"""

import os
import shutil
import tempfile

import pyatspi

import harness
from harness import Failure, wait_for

TIMEOUT = harness.TIMEOUT


def start(desktop, program, log, args=(), traced_to=None):
    """The program (or strace and the program), in a process group of its own that a failed
    check ends whole."""
    wait_for("no window Form2 left from before", lambda: not desktop.visible_windows("Form2"))
    if traced_to is None:
        return harness.Program(program, log, args)
    env = os.environ.copy()
    # LeakSanitizer cannot run under ptrace; a sanitizer build checks leaks in the untraced run.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return harness.Program(program, log, args, env=env,
                           wrapper=["strace", "-f", "-qq", "-o", traced_to, "-e", "trace=open,openat,listen"])


def wait_for_exit(process, what):
    code = process.wait(TIMEOUT)
    if code is None:
        raise Failure(f"the program did not end after {what}")
    return code


def check_started_with(desktop, program, args, artifacts, name, forbidden_paths):
    """Starts the program with args under strace; checks the window, the close and the trace."""
    trace = os.path.join(artifacts, f"outside-{name}.strace")
    process = start(desktop, program, os.path.join(artifacts, f"outside-{name}.log"), args, traced_to=trace)
    try:
        try:
            window = wait_for("the window Form2", lambda: (desktop.visible_windows("Form2") or [None])[0])
        except Failure:
            if process.poll() is not None:
                raise Failure(f"the program ended with exit code {process.returncode} before showing its window")
            raise
        x, y, width, height = desktop.geometry(window)
        screen_width, screen_height = desktop.screen_size()
        if abs(x - (screen_width - width) / 2) > 1 or abs(y - (screen_height - height) / 2) > 1:
            raise Failure(f"the window is at ({x}, {y}), size {width}x{height}: not centred on "
                          f"{screen_width}x{screen_height}")
        close_and_expect_exit_zero(desktop, window, process, "the window manager closed the window")
    finally:
        process.stop()
    with open(trace) as lines:
        for line in lines:
            if " listen(" in line:
                raise Failure("the program opened a listening socket: " + line.strip())
            for path in forbidden_paths:
                if path in line:
                    raise Failure("the program opened what an argument named: " + line.strip())
    print(f"ok: started with {args or 'no arguments'}: no listening socket, nothing opened, "
          f"centred, exit code 0 on close")


def close_and_expect_exit_zero(desktop, window, process, what):
    desktop.close_window(window)
    code = wait_for_exit(process, what)
    if code != 0:
        raise Failure(f"exit code {code} after {what}")


def check_close_during_message_box(desktop, program, artifacts):
    process = start(desktop, program, os.path.join(artifacts, "outside-close-during-box.log"))
    try:
        app = process.application(TIMEOUT)
        window = process.window("Form2", TIMEOUT)
        harness.press(harness.find(window, pyatspi.ROLE_PUSH_BUTTON, "Btn_Remove_Item"))
        wait_for("the message box", lambda: harness.open_box(app))
        form = wait_for("the X window of Form2", lambda: (desktop.visible_windows("Form2") or [None])[0])
        close_and_expect_exit_zero(desktop, form, process,
                                   "the window manager closed the window during a message box")
    finally:
        process.stop()
    print("ok: a close during a message box closed the box and ended the program with exit code 0")


def run(desktop, program, artifacts):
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
        check_all(desktop, program, artifacts, cases, failures)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        raise Failure(f"{len(failures)} of {len(cases) + 1} checks failed")


def refused_by_the_server(artifacts, name):
    """Whether the program's run ended because the X server refused its connection (seen, once
    in a while, with many test servers busy at once): the server's doing, not the program's."""
    try:
        with open(os.path.join(artifacts, f"outside-{name}.log")) as log:
            return "could not connect to display" in log.read()
    except OSError:
        return False


def check_all(desktop, program, artifacts, cases, failures):
    for name, args, forbidden in cases:
        try:
            try:
                check_started_with(desktop, program, args, artifacts, name, forbidden)
            except Failure:
                if not refused_by_the_server(artifacts, name):
                    raise
                print(f"note: started with {args}: the X server refused the connection; once more")
                check_started_with(desktop, program, args, artifacts, name, forbidden)
        except Failure as failure:
            failures.append(f"started with {args}: {failure}")
            print("FAIL:", failures[-1])
    try:
        check_close_during_message_box(desktop, program, artifacts)
    except Failure as failure:
        failures.append(f"close during a message box: {failure}")
        print("FAIL:", failures[-1])


if __name__ == "__main__":
    harness.main_on_desktop(run, __doc__, "outside")
