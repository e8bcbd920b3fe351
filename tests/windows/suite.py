#!/usr/bin/env python3
"""The test programs of the Windows build under Wine, as CTest runs them.

    suite.py <state folder> start      (the fixture's setup: X server, Wine prefix)
    suite.py <state folder> stop       (its cleanup)
    suite.py <state folder> <program.exe> [arguments]   (CMAKE_CROSSCOMPILING_EMULATOR)

All test programs share one private X server and one Wine prefix, made by "start" and removed
by "stop". Each runs on the offscreen platform plugin with the prefix's fonts, finds Qt's DLLs
and the MinGW runtime through WINEPATH and Qt's plugins next to Qt6Core.dll, and reports on
stdout (without a console, QtTest's output would go to OutputDebugString).
"""
import json
import os
import pathlib
import signal
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import winetest  # noqa: E402


def start(state):
    state.mkdir(parents=True, exist_ok=True)
    desktop = winetest.Desktop(state, detach=True)
    desktop.start()
    # The server outlives this process: the cleanup test ends it by its process id.
    info = {"xvfb": desktop.xvfb.pid, "env": {k: desktop.env[k] for k in
            ("DISPLAY", "WINEPREFIX", "WINEARCH", "WINEDEBUG", "WINEDLLOVERRIDES", "XDG_RUNTIME_DIR")}}
    (state / "state.json").write_text(json.dumps(info))
    print("Wine prefix %s, X display %s" % (info["env"]["WINEPREFIX"], info["env"]["DISPLAY"]))


def stop(state):
    info = json.loads((state / "state.json").read_text())
    env = dict(os.environ, **info["env"])
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)
    try:
        os.kill(info["xvfb"], signal.SIGTERM)
    except ProcessLookupError:
        pass
    subprocess.run(["rm", "-rf", str(state)], check=True)


def run(state, program, args):
    info = json.loads((state / "state.json").read_text())
    env = dict(os.environ, **info["env"])
    for name in list(env):
        if name.startswith("QT_"):
            del env[name]
    qt = pathlib.Path(os.environ["LISTBOX_ITEMS_QT"])
    gcc = pathlib.Path(subprocess.run(["i686-w64-mingw32-g++-posix", "-print-libgcc-file-name"],
                                      check=True, capture_output=True, text=True).stdout).parent
    env.update(WINEPATH=";".join(winetest.windows_path(p, env) for p in (qt / "bin", gcc, "/usr/i686-w64-mingw32/lib")),
               WINEQT_QPA_PLATFORM="offscreen", WINEQT_QPA_FONTDIR="C:\\windows\\Fonts",
               WINEQT_FORCE_STDERR_LOGGING="1")
    return subprocess.run(["wine", program, *args], env=env, stdin=subprocess.DEVNULL).returncode


def main():
    state, command = pathlib.Path(sys.argv[1]), sys.argv[2]
    if command == "start":
        start(state)
    elif command == "stop":
        stop(state)
    else:
        sys.exit(run(state, command, sys.argv[3:]))


if __name__ == "__main__":
    main()
