#!/usr/bin/env python3
"""The installer as a user runs it, in a Wine prefix of its own.

    tst_setup.py <packages folder> <wintool.exe> <dist folder> <artifacts folder>

setup.exe /S installs, without an administrator, into %LOCALAPPDATA%\\Programs\\listbox-items
the same files as the folder it was made from, a Start-menu shortcut and an entry in Apps &
features (HKCU) with its install date and home page; the program starts from that shortcut and
ends with 0 on WM_CLOSE; the entry's quiet uninstall leaves nothing behind: the same files in
the user's profile as before the install, and no key. On a Windows older than 10 (Wine set to
Windows 7) the installer says that it needs Windows 10 and changes nothing.

While the program runs from the folder, in a 32-bit and in a 64-bit prefix: a silent setup and
a silent uninstall (the entry's commands) end with 3 and change nothing; clicked through, the
uninstaller's box and the setup's box say why, Cancel ends with 3 and changes nothing, and in
the setup, Retry once the program is closed installs it again (every file rewritten); then,
clicked through, the uninstaller removes it.
"""
import datetime
import filecmp
import hashlib
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from winetest import ROOT, Desktop, Program, WinTool, check, main, ok, wait_for  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\listbox-items"
SETUP = "listbox-items Setup"
UNINSTALL = "listbox-items Uninstall"
RUNNING = "listbox-items is running from %s, so its files cannot be changed."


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


def entry_values(desktop):
    entry = desktop.reg_query(UNINSTALL_KEY) or ""
    return dict(line.strip().split(None, 2)[::2] for line in entry.splitlines() if "REG_" in line)


def uninstall_command(values, key):
    """The entry's command as (program, arguments): '"<folder>\\uninstall.exe" [/S] _?=<folder>',
    "_?=" making it run in its folder, where it can tell that the program runs."""
    folder = values.get("InstallLocation", "")
    command = values.get(key, "")
    silent = " /S" if key == "QuietUninstallString" else ""
    check(command == '"%s\\uninstall.exe"%s _?=%s' % (folder, silent, folder),
          "the entry's %s is %r" % (key, command))
    return folder + "\\uninstall.exe", command.split('" ', 1)[1].split()


def installed(desktop, target, shortcut):
    """The folder's files (size, time, contents), the shortcut and the entry."""
    files = {p.relative_to(target).as_posix(): (p.stat().st_size, p.stat().st_mtime_ns,
                                                hashlib.sha256(p.read_bytes()).hexdigest())
             for p in target.rglob("*") if p.is_file()}
    return files, shortcut.is_file(), desktop.reg_query(UNINSTALL_KEY)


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
        values = entry_values(desktop)
        # Wine's local time is the host's; the install may have begun before midnight.
        now = datetime.datetime.now()
        days = {(now - datetime.timedelta(minutes=m)).strftime("%Y%m%d") for m in (0, 5)}
        check(values.get("InstallDate") in days,
              "the entry's InstallDate is %r, not %s" % (values.get("InstallDate"), " or ".join(sorted(days))))
        homepage = next(line.split('"')[1] for line in (ROOT / "packaging/Package.cmake").read_text().splitlines()
                        if line.startswith("set(LISTBOX_ITEMS_HOMEPAGE "))
        check(values.get("URLInfoAbout") == homepage, "the entry's URLInfoAbout is %r" % values.get("URLInfoAbout"))
        description = "A list of templated, clickable items"
        check(description.encode("utf-16-le") in shortcut.read_bytes(),
              "the shortcut's description is not %r" % description)
        ok("installed per user into %s, with a Start-menu shortcut (%r) and an Apps & features "
           "entry (installed %s, %s)" % (target, description, values["InstallDate"], homepage))

        log = open(artifacts / "setup-program.log", "wb")
        # start.exe hands the shortcut to the shell, as a click on it does, and ends.
        program = Program(desktop, wintool, ["start", "/unix", str(shortcut)], log, detached=True)
        program.wait_window()
        desktop.screenshot(artifacts / "setup-started.png")
        ok("started from the Start-menu shortcut: Form2 shows")
        program.close()
        ok("WM_CLOSE closes it")

        program_path, arguments = uninstall_command(values, "QuietUninstallString")
        done = desktop.wine(program_path, *arguments, capture_output=True)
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


def while_running(work, setup, wintool_exe, dist, artifacts, arch):
    with Desktop(work / ("prefix-running-" + arch), winver="win10", arch=arch) as desktop:
        wintool = WinTool(desktop, wintool_exe)
        wow64 = (pathlib.Path(desktop.env["WINEPREFIX"]) / "drive_c/windows/syswow64").is_dir()
        check(wow64 == (arch == "win64"), "the %s prefix %s a syswow64 folder" % (arch, "has" if wow64 else "has no"))
        check(desktop.wine(setup, "/S").returncode == 0, "setup.exe /S failed")
        target = variable(desktop, "LOCALAPPDATA") / "Programs/listbox-items"
        shortcut = variable(desktop, "APPDATA") / "Microsoft/Windows/Start Menu/Programs/listbox-items.lnk"
        values = entry_values(desktop)
        running = RUNNING % values["InstallLocation"]
        program = Program(desktop, wintool, [target / "listbox-items.exe"],
                          open(artifacts / ("setup-running-%s.log" % arch), "wb"))
        program.wait_window()
        before = installed(desktop, target, shortcut)
        prefix = "%s prefix, the program running" % arch

        done = desktop.wine(setup, "/S")
        check(done.returncode == 3, "%s: setup.exe /S ended with %d, not 3" % (prefix, done.returncode))
        check(installed(desktop, target, shortcut) == before, "%s: setup.exe /S changed the install" % prefix)
        program_path, arguments = uninstall_command(values, "QuietUninstallString")
        done = desktop.wine(program_path, *arguments)
        check(done.returncode == 3, "%s: the quiet uninstall ended with %d, not 3" % (prefix, done.returncode))
        check(installed(desktop, target, shortcut) == before, "%s: the quiet uninstall changed the install" % prefix)
        ok("%s: silent setup and silent uninstall end with 3 and change nothing" % prefix)

        log = open(artifacts / ("setup-running-clicked-%s.log" % arch), "wb")
        program_path, arguments = uninstall_command(values, "UninstallString")
        process = desktop.spawn(program_path, *arguments, log=log)

        def windows_of(name):
            """The windows of the setup or the uninstaller: its title, then ": <page>" or not."""
            return sorted({t for t in wintool.titles() if t.rstrip() == name or t.startswith(name + ": ")})

        def texts(name):
            return [line for title in windows_of(name) for line in wintool.run("texts", title)[1].splitlines()]

        def press(name, button):
            return any(wintool.run("press", title, button)[0] == 0 for title in windows_of(name))

        check(wait_for(lambda: running in texts(UNINSTALL), 30),
              "%s: the uninstaller shows no %r (%r)" % (prefix, running, texts(UNINSTALL)))
        check({"Retry", "Cancel"} <= {t.replace("&", "") for t in texts(UNINSTALL)},
              "%s: the uninstaller's box has no Retry and Cancel: %r" % (prefix, texts(UNINSTALL)))
        desktop.screenshot(artifacts / ("uninstall-running-%s.png" % arch))
        check(press(UNINSTALL, "Cancel"), "no Cancel in the uninstaller's box")
        code = process.wait(30)
        check(code == 3, "%s: the uninstaller's Cancel ended it with %s, not 3" % (prefix, code))
        check(installed(desktop, target, shortcut) == before, "%s: the uninstaller's Cancel changed the install" % prefix)
        ok("%s: the uninstaller says %r; Cancel: exit code 3, nothing changed" % (prefix, running))

        process = desktop.spawn(setup, log=log)
        for page, button in (("This installs listbox-items", "Next >"),
                             ("Nothing here needs your agreement", "Next >"),
                             ("Destination Folder", "Install")):
            check(wait_for(lambda: any(t.startswith(page) for t in texts(SETUP)), 30),
                  "%s: the setup shows no page with %r (%r)" % (prefix, page, texts(SETUP)))
            check(press(SETUP, button), "%s: no %r button in the setup" % (prefix, button))
        check(wait_for(lambda: running in texts(SETUP), 30),
              "%s: the setup shows no %r (%r)" % (prefix, running, texts(SETUP)))
        desktop.screenshot(artifacts / ("setup-running-%s.png" % arch))
        check(installed(desktop, target, shortcut) == before, "%s: the setup changed the install before asking" % prefix)
        program.close()
        check(press(SETUP, "Retry"), "no Retry in the setup's box")
        # The finish page starts the program (its box ticked), as a user who leaves it so gets.
        check(wait_for(lambda: any(t.startswith("Completing listbox-items Setup") for t in texts(SETUP)), 60),
              "%s: the setup did not finish after Retry (%r)" % (prefix, texts(SETUP)))
        check(press(SETUP, "Finish"), "no Finish button")
        code = process.wait(30)
        check(code == 0, "%s: the setup ended with %s after Retry" % (prefix, code))
        check(wait_for(lambda: "Form2" in wintool.titles(), 40), "%s: the finish page did not start the program" % prefix)
        check(wintool.close("Form2") and wait_for(lambda: "Form2" not in wintool.titles(), 20),
              "%s: the program started by the finish page does not close" % prefix)
        after = installed(desktop, target, shortcut)
        check(same_tree(dist, target, ignore=("uninstall.exe",)), "%s: after Retry the folder is not the package's" % prefix)
        stale = sorted(name for name, (_, time, _) in before[0].items() if after[0].get(name, (0, time))[1] == time)
        check(not stale, "%s: after Retry these files were not written again: %s" % (prefix, stale))
        ok("%s: the setup says %r; Retry once it is closed installs every file again" % (prefix, running))

        # Clicked through, the program closed: the uninstaller hands over to its copy, whose
        # pages speak of uninstalling, not of a setup.
        process = desktop.spawn(program_path, *arguments, log=log)
        check(wait_for(lambda: any(t.startswith("This removes listbox-items") for t in texts(UNINSTALL)), 30),
              "%s: the uninstaller shows no confirmation page (%r)" % (prefix, texts(UNINSTALL)))
        check(not [t for t in texts(UNINSTALL) if "setup" in t.lower()],
              "%s: the uninstaller speaks of a setup: %r" % (prefix, texts(UNINSTALL)))
        check(process.wait(30) == 0, "%s: the uninstaller that handed over ended with %s" % (prefix, process.returncode))
        check(press(UNINSTALL, "Uninstall"), "%s: no Uninstall button" % prefix)
        check(wait_for(lambda: "Uninstallation Complete" in texts(UNINSTALL), 60),
              "%s: the uninstall did not complete (%r)" % (prefix, texts(UNINSTALL)))
        check(press(UNINSTALL, "Close"), "%s: no Close button" % prefix)
        check(wait_for(lambda: not target.exists() and not shortcut.exists() and not windows_of(UNINSTALL), 30),
              "%s: after the uninstall %s or the shortcut is still there" % (prefix, target))
        check(desktop.reg_query(UNINSTALL_KEY) is None, "%s: the Apps & features entry is still there" % prefix)
        ok("%s: clicked through, the uninstaller removes the folder, the shortcut and the entry" % prefix)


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
    for arch in ("win32", "win64"):
        while_running(work, setup, wintool_exe, dist, artifacts, arch)
    refused_before_windows_10(work, setup, wintool_exe, artifacts)


if __name__ == "__main__":
    main(test)
