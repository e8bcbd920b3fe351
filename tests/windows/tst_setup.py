#!/usr/bin/env python3
"""The installer as a user runs it, in a Wine prefix of its own.

    tst_setup.py <packages folder> <wintool.exe> <dist folder> <artifacts folder>

setup.exe /S installs, without an administrator, into %LOCALAPPDATA%\\Programs\\listbox-items
the same files as the folder it was made from, a Start-menu shortcut and an entry in Apps &
features (HKCU); the program starts from that shortcut and ends with 0 on WM_CLOSE; the
entry's quiet uninstall leaves nothing behind: the same files in the user's profile as before
the install, and no key. On a Windows older than 10 (Wine set to Windows 7) the installer says
that it needs Windows 10 and changes nothing.
"""
import filecmp
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from winetest import Desktop, Program, WinTool, check, main, ok, wait_for  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\listbox-items"


def profile_files(desktop):
    """Every file and folder of the prefix's users, less temporary files."""
    users = pathlib.Path(desktop.env["WINEPREFIX"]) / "drive_c/users"
    return {p.relative_to(users).as_posix() for p in users.rglob("*")
            if "/Temp/" not in "/" + p.relative_to(users).as_posix() + "/"}


def variable(desktop, name):
    out = desktop.wine("cmd", "/c", "echo", "%" + name + "%", capture_output=True, text=True).stdout
    return desktop.unix_path(out.strip())


def same_tree(a, b, ignore=()):
    left = sorted(p.relative_to(a).as_posix() for p in a.rglob("*") if p.name not in ignore)
    right = sorted(p.relative_to(b).as_posix() for p in b.rglob("*") if p.name not in ignore)
    if left != right:
        return False
    return all(filecmp.cmp(a / r, b / r, shallow=False) for r in left if (a / r).is_file())


def install_and_uninstall(work, setup, wintool_exe, dist, artifacts):
    # Wine 8 says it is Windows 7 unless told otherwise.
    with Desktop(work / "prefix-10", winver="win10") as desktop:
        wintool = WinTool(desktop, wintool_exe)
        before = profile_files(desktop)
        done = desktop.wine(setup, "/S", capture_output=True)
        check(done.returncode == 0, "setup.exe /S ended with %d" % done.returncode)
        target = variable(desktop, "LOCALAPPDATA") / "Programs/listbox-items"
        check(same_tree(dist, target, ignore=("uninstall.exe",)),
              "%s does not hold the same files as the folder the installer was made from" % target)
        check((target / "uninstall.exe").is_file(), "no uninstall.exe")
        entry = desktop.reg_query(UNINSTALL_KEY)
        check(entry and "DisplayName    REG_SZ    listbox-items" in entry and "uninstall.exe" in entry,
              "no entry in Apps & features (%s): %r" % (UNINSTALL_KEY, entry))
        check(desktop.reg_query(UNINSTALL_KEY.replace("HKCU", "HKLM")) is None,
              "the per-user install wrote a machine-wide entry")
        shortcut = variable(desktop, "APPDATA") / "Microsoft/Windows/Start Menu/Programs/listbox-items.lnk"
        check(shortcut.is_file(), "no Start-menu shortcut %s" % shortcut)
        ok("installed per user into %s, with a Start-menu shortcut and an Apps & features entry" % target)

        log = open(artifacts / "setup-program.log", "wb")
        # start.exe hands the shortcut to the shell, as a click on it does, and ends.
        program = Program(desktop, wintool, ["start", "/unix", str(shortcut)], log, detached=True)
        program.wait_window()
        desktop.screenshot(artifacts / "setup-started.png")
        ok("started from the Start-menu shortcut: Form2 shows")
        program.close()
        ok("WM_CLOSE closes it")

        values = dict(line.strip().split(None, 2)[::2] for line in entry.splitlines() if "REG_" in line)
        uninstall = values.get("QuietUninstallString", "")
        check(uninstall.startswith('"') and uninstall.endswith('" /S'), "the quiet uninstall command is %r" % uninstall)
        program_path, arguments = uninstall[1:].split('"', 1)
        done = desktop.wine(program_path, *arguments.split(), capture_output=True)
        check(done.returncode == 0, "the uninstaller ended with %d" % done.returncode)
        # The uninstaller runs on from a copy in the temporary folder, so that it can delete itself.
        check(wait_for(lambda: not target.exists() and not shortcut.exists(), 30),
              "after the uninstall %s or the shortcut is still there" % target)
        check(desktop.reg_query(UNINSTALL_KEY) is None, "the Apps & features entry is still there")
        left = profile_files(desktop) - before
        check(not left, "left in the user's profile after the uninstall: %s" % sorted(left))
        reg = (pathlib.Path(desktop.env["WINEPREFIX"]) / "user.reg").read_text(errors="replace")
        check("listbox-items" not in reg.lower(), "the user's registry still names listbox-items")
        ok("uninstalled: no file, shortcut or registry entry left")


def refused_before_windows_10(work, setup, wintool_exe, artifacts):
    with Desktop(work / "prefix-7", winver="win7") as desktop:
        wintool = WinTool(desktop, wintool_exe)
        log = open(artifacts / "setup-windows-7.log", "wb")
        process = desktop.spawn(setup, log=log)
        message = ("listbox-items needs Windows 10 or later (64-bit or 32-bit). "
                   "This Windows is older: nothing was changed.")
        # NSIS's message box is Windows' own: its text is a child window's.
        shown = wait_for(lambda: message in wintool.run("texts", "listbox-items Setup")[1].splitlines(), 20)
        check(shown, "setup.exe on Windows 7 shows no %r (%r)" % (message, wintool.run("texts", "listbox-items Setup")[1]))
        desktop.screenshot(artifacts / "setup-windows-7.png")
        ok("setup.exe on Windows 7 says: %r" % message)
        check(wintool.close("listbox-items Setup"), "cannot close the message")
        code = process.wait(20)
        check(code == 1, "setup.exe refused with exit code %s, not 1" % code)
        done = desktop.wine(setup, "/S")
        check(done.returncode == 1, "setup.exe /S on Windows 7 ended with %d, not 1" % done.returncode)
        check(not (variable(desktop, "LOCALAPPDATA") / "Programs/listbox-items").exists(),
              "setup.exe installed on Windows 7")
        check(desktop.reg_query(UNINSTALL_KEY) is None, "setup.exe wrote its entry on Windows 7")
        ok("on Windows 7: the message, exit code 1, nothing installed")


def test(work):
    packages, wintool_exe, dist, artifacts = map(pathlib.Path, sys.argv[1:5])
    artifacts.mkdir(parents=True, exist_ok=True)
    setup = next(packages.glob("*-setup.exe"))
    install_and_uninstall(work, setup, wintool_exe, dist, artifacts)
    refused_before_windows_10(work, setup, wintool_exe, artifacts)


if __name__ == "__main__":
    main(test)
