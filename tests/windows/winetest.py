"""What the Windows tests share: a private X server and a private Wine prefix, and the user's
side of the program under them (pointer and keys through xdotool, the window system's view
through wintool.exe, pixels through ImageMagick's import).

Wine hands a Windows program no QT_* variable of the Linux side (so that a Linux Qt's settings
stay out of it); WINEQT_<name> reaches it as QT_<name>.
"""
import ctypes
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The Windows UI fonts the program may ask for, drawn by their metric-compatible Liberation
# fonts rather than a serif fallback.
SANS_FONTS = ("Segoe UI", "Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif",
              "Microsoft Sans Serif", "Arial", "Verdana")
FONT_FILES = ("/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/dejavu",
              "/usr/share/wine/fonts/marlett.ttf")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def ok(message):
    print("ok: " + message, flush=True)


def wait_for(probe, timeout=20.0, step=0.2):
    """probe() until it returns something true; that value, or None after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def windows_path(path, env):
    """The Windows form of a Linux path under that Wine environment."""
    with tempfile.TemporaryFile() as out:
        subprocess.run(["wine", "winepath", "-w", str(path)], env=env, stdin=subprocess.DEVNULL,
                       stdout=out, stderr=subprocess.DEVNULL, check=True)
        out.seek(0)
        return out.read().decode("utf-8").strip()


class Desktop:
    """A private Xvfb (its display chosen by itself) and a private Wine prefix in work, 32-bit
    unless arch is "win64" (Windows on x64, where the 32-bit program runs under WoW64):
    Debian's Liberation and DejaVu fonts in the prefix, Wine framing the windows itself as
    Windows does (no window manager), the screen at dpi, and Windows' version set to winver
    (Wine's default when None). A wineserver stays up for the session."""

    def __init__(self, work, dpi=96, winver=None, screen="1024x768x24", detach=False, arch="win32"):
        """detach: the X server outlives this process (a fixture's, ended by its cleanup);
        otherwise it is in the test's process group, which CTest ends on a time-out."""
        self.work = pathlib.Path(work)
        self.dpi, self.winver, self.screen, self.detach, self.arch = dpi, winver, screen, detach, arch
        self.xvfb = None
        self.env = dict(os.environ)

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.work.mkdir(parents=True, exist_ok=True)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL,
            stderr=open(self.work / "xvfb.log", "wb"), start_new_session=self.detach)
        os.close(write)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        check(display, "no X server could be started: %s" % (self.work / "xvfb.log").read_text())
        for name in list(self.env):
            if name.startswith(("QT_", "WINE", "WAYLAND_")):
                del self.env[name]
        # A home of its own: Wine links the user's Desktop, Documents, ... to the home's folders,
        # and no menu entries (winemenubuilder) go to the real one's desktop.
        home = self.work / "home"
        home.mkdir(exist_ok=True)
        for name in list(self.env):
            if name.startswith("XDG_"):
                del self.env[name]
        self.env.update(DISPLAY=":" + display, WINEPREFIX=str(self.work / "prefix"), HOME=str(home),
                        WINEARCH=self.arch, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        XDG_RUNTIME_DIR=str(self.work))
        if not (self.work / "prefix/system.reg").exists():
            self.make_prefix()
        # The server outlives this call: it must not hold the caller's output open (CTest waits
        # for its end). It ends by itself 30 s after its last program, should no stop come.
        subprocess.run(["wineserver", "-p30"], env=self.env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def make_prefix(self):
        log = open(self.work / "wineboot.log", "ab")
        subprocess.run(["wineboot", "-i"], env=self.env, stdout=log, stderr=log, check=True)
        fonts = self.work / "prefix/drive_c/windows/Fonts"
        fonts.mkdir(parents=True, exist_ok=True)
        for source in FONT_FILES:
            source = pathlib.Path(source)
            for font in ([source] if source.is_file() else sorted(source.glob("*.ttf"))):
                target = fonts / font.name
                if not target.exists():
                    target.symlink_to(font)
        lines = ["REGEDIT4", "",
                 r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]"]
        lines += ['"%s"="Liberation Sans"' % name for name in SANS_FONTS]
        lines += ['"Times New Roman"="Liberation Serif"', '"Courier New"="Liberation Mono"',
                  '"Consolas"="Liberation Mono"', "",
                  r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]", '"Managed"="N"', '"Decorated"="Y"', "",
                  r"[HKEY_CURRENT_USER\Control Panel\Desktop]", '"LogPixels"=dword:%08x' % self.dpi, "",
                  r"[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]",
                  '"LogPixels"=dword:%08x' % self.dpi, ""]
        reg = self.work / "settings.reg"
        reg.write_bytes("\r\n".join(lines).encode("ascii"))
        subprocess.run(["wine", "regedit", "/S", self.windows_path(reg)], env=self.env, stdout=log,
                       stderr=log, check=True)
        if self.winver:
            subprocess.run(["wine", "winecfg", "-v", self.winver], env=self.env, stdout=log,
                           stderr=log, check=True)
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)

    def stop(self):
        if "WINEPREFIX" in self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
            self.xvfb = None

    def windows_path(self, path):
        return windows_path(path, self.env)

    def unix_path(self, path):
        return pathlib.Path(self.wine("winepath", "-u", path, capture_output=True, text=True).stdout.strip())

    def wine(self, *args, capture_output=False, text=False, env=None, **kwargs):
        """wine with these arguments; its output, if asked for, through files rather than pipes:
        a Windows process it starts (explorer.exe, conhost.exe) may outlive it and would hold
        a pipe open."""
        command = ["wine", *map(str, args)]
        if not capture_output:
            return subprocess.run(command, env=env or self.env, stdin=subprocess.DEVNULL, **kwargs)
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(command, env=env or self.env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, **kwargs)
            out.seek(0)
            err.seek(0)
            done.stdout, done.stderr = out.read(), err.read()
        if text:
            done.stdout, done.stderr = (b.decode("utf-8", "replace") for b in (done.stdout, done.stderr))
        return done

    def spawn(self, *args, log, env=None, cwd=None):
        return subprocess.Popen(["wine", *map(str, args)], env=env or self.env, cwd=cwd,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

    def reg_query(self, key):
        """The values of a registry key as reg.exe prints them, or None if there is no key."""
        done = self.wine("reg", "query", key, capture_output=True, text=True)
        return done.stdout if done.returncode == 0 else None

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def pixels(self, x, y, w, h):
        """The screen's RGB bytes of that rectangle."""
        return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                               "-depth", "8", "rgb:-"], env=self.env, check=True,
                              capture_output=True).stdout

    def pointer_picture(self):
        """The pointer's picture as the X server shows it now (XFixes): size, hot spot, ARGB."""
        x11, xfixes = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXfixes.so.3")

        class Image(ctypes.Structure):
            _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                        ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                        ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        check(display, "cannot open the X display")
        try:
            image = xfixes.XFixesGetCursorImage(display)
            check(image, "no pointer picture from XFixes")
            i = image.contents
            picture = (i.width, i.height, i.xhot, i.yhot,
                       tuple(i.pixels[n] & 0xFFFFFFFF for n in range(i.width * i.height)))
            x11.XFree(image)
            return picture
        finally:
            x11.XCloseDisplay(display)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", str(path)], env=self.env, check=True)


class WinTool:
    """tools/windows/wintool.c under the session's Wine."""

    def __init__(self, desktop, exe):
        self.desktop, self.exe = desktop, exe

    def run(self, *args):
        done = self.desktop.wine(self.exe, *args, capture_output=True)
        return done.returncode, done.stdout.decode("utf-8", "replace").replace("\r", "")

    def windows(self):
        """Every visible top-level window as (class, title)."""
        lines = self.run("windows")[1].splitlines()
        return [tuple(line.split(" ", 2)[2].split("|", 1)) for line in lines if "|" in line]

    def titles(self):
        return [title for _, title in self.windows()]

    def client(self, title):
        """(client x, y, width, height), (window x, y, width, height) on the screen, or None."""
        code, out = self.run("client", title)
        numbers = out.split()
        if code != 0 or len(numbers) != 8:
            return None
        values = list(map(int, numbers))
        return tuple(values[:4]), tuple(values[4:])

    def close(self, title):
        return self.run("close", title)[0] == 0

    def clipboard(self):
        code, out = self.run("clipboard")
        return out if code == 0 else ""

    def help_cursor(self):
        """The X server's picture of Windows' help cursor (over wintool's help window)."""
        helper = self.desktop.spawn(self.exe, "help-window", "5", log=subprocess.DEVNULL)
        try:
            check(wait_for(lambda: "wintool help cursor" in self.titles(), 10), "wintool's help window did not show")
            self.desktop.xdotool("mousemove", 100, 100)
            time.sleep(0.5)
            return self.desktop.pointer_picture()
        finally:
            helper.kill()
            helper.wait()


class Form:
    """Where the window description (app/Unit2.ui) puts the controls, in design units."""

    def __init__(self):
        self.widgets = {w.get("name"): w for w in ET.parse(ROOT / "app/Unit2.ui").iter("widget")}

    def rect(self, name):
        w = self.widgets[name]
        r = w.find("property[@name='geometry']/rect")
        if r is not None:
            return tuple(int(r.find(k).text) for k in ("x", "y", "width", "height"))
        p = w.find("property[@name='Position']/pointf")
        s = w.find("property[@name='Size']/sizef")
        return tuple(int(float(e.find(k).text)) for e, k in
                     ((p, "x"), (p, "y"), (s, "width"), (s, "height")))


class Program:
    """The real program, started under a Desktop; its window found by its title."""
    BOX_TITLE = "listbox-items"

    def __init__(self, desktop, wintool, command, log, env=None, cwd=None, detached=False):
        """detached: the command starts the program and ends (start.exe with a shortcut), so the
        program's end is known by its window's."""
        self.desktop, self.wintool, self.detached = desktop, wintool, detached
        self.process = desktop.spawn(*command, log=log, env=env, cwd=cwd)
        self.form = Form()
        self.scale = None

    def wait_window(self, title="Form2", timeout=40):
        found = wait_for(lambda: self.wintool.client(title) or (not self.detached and self.process.poll() is not None),
                         timeout)
        check(found and found is not True, "no window %r" % title)
        (self.cx, self.cy, self.cw, self.ch), self.frame = found
        design_w, design_h = self.form.rect("Form2")[2:]
        self.scale = self.cw / design_w
        return found

    def point(self, x, y):
        """A point of the client area given in design units, on the screen."""
        return self.cx + round(x * self.scale), self.cy + round(y * self.scale)

    def centre(self, name):
        x, y, w, h = self.form.rect(name)
        return self.point(x + w / 2, y + h / 2)

    def click(self, point):
        self.desktop.xdotool("mousemove", *point, "click", "1")

    def rest_pointer(self):
        """The pointer outside the window (right of it)."""
        fx, fy, fw, _ = self.frame
        self.desktop.xdotool("mousemove", fx + fw + 20, fy + 10)

    def box_open(self):
        return self.BOX_TITLE in self.wintool.titles()

    def box_text(self, expected=None, timeout=10):
        """The text of the box now open, as Ctrl+C in a message box copies it; with expected, waits
        until that line is in it."""
        def probe():
            if not self.box_open():
                return None
            self.desktop.xdotool("key", "ctrl+c")
            time.sleep(0.2)
            text = self.wintool.clipboard()
            lines = [line.strip() for line in text.splitlines()]
            return text if expected is None or expected in lines else None
        return wait_for(probe, timeout, 0.3)

    def expect_box(self, expected, what):
        text = self.box_text(expected)
        check(text, "%s: no box saying %r (%r)" % (what, expected, self.box_text(None, 1)))
        ok("%s: %r" % (what, expected))

    def answer_box(self):
        """OK on the box now open (Return), and wait until it is gone."""
        self.desktop.xdotool("key", "Return")
        check(wait_for(lambda: not self.box_open(), 10), "the box stays open after OK")

    def no_box(self, what, settle=1.0):
        time.sleep(settle)
        check(not self.box_open(), "%s opened a box" % what)

    def close(self, expect_code=0, timeout=20):
        check(self.wintool.close("Form2"), "cannot send WM_CLOSE to Form2")
        if self.detached:
            check(wait_for(lambda: "Form2" not in self.wintool.titles(), timeout),
                  "Form2 still shows %d s after WM_CLOSE" % timeout)
            return None
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("still running %d s after WM_CLOSE" % timeout)
        check(code == expect_code, "after WM_CLOSE the program ended with %s" % code)
        return code


def main(test):
    """Runs test(work) with a scratch folder; prints the failure and exits 1 on Failure."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="listbox-items-windows-"))
    # A time-out's SIGTERM still stops the X server and Wine and removes the scratch folder.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped (SIGTERM)"))
    try:
        test(work)
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr, flush=True)
        sys.exit(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
