#!/usr/bin/env python3
"""The portable zip as a user uses it, in a Wine prefix of its own.

    tst_zip.py <packages folder> <wintool.exe> <dist folder> <artifacts folder>

The zip holds, under one folder listbox-items, the same files as the folder the installer is
made from, and a LICENSE.txt that names what a Windows user's legal department asks for: every
DLL of the folder in a notice with its licence, its source package and the command that fetches
it; Qt's version, its LGPL-3.0 and its text, the compiler flags and configure options of
tools/build-qt-windows.sh, the FreeType credit; GCC's own source, the GCC Runtime Library
Exception, and winpthreads' licence. Unpacked
into a folder whose path has spaces and letters outside ASCII, the program starts from another
working folder, loads its style plugin (styles\\qwindowsvistastyle.dll, as Wine's loader
reports) and its platform plugin from there, shows Form2 and ends with 0 on WM_CLOSE.
"""
import pathlib
import re
import subprocess
import sys
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from winetest import ROOT, Desktop, Program, WinTool, check, main, ok  # noqa: E402

FOLDER = "Téléchargements Ünïcødé/Программы 文字"


def licence_notice(text, dlls):
    """LICENSE.txt names Qt's version, source, flags and options, every DLL of the folder with a
    fetch line for its source package, the GCC runtime's own source, and the FreeType credit."""
    described = subprocess.run(["bash", str(ROOT / "tools/build-qt-windows.sh"), "--describe"],
                               check=True, capture_output=True, text=True).stdout.splitlines()
    version, source, source_version, flags, options = (described[0], described[1], described[2],
                                                       described[3], described[4:])
    wanted = ["Qt %s" % version, "(LGPL-3.0-only)", "%s source package, version %s" % (source, source_version),
              "apt-get source %s=%s" % (source, source_version), "    " + flags,
              "GNU LESSER GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007",
              "GCC RUNTIME LIBRARY EXCEPTION", "Version 3.1, 31 March 2009",
              "apt-get source gcc-12=", "apt-get source mingw-w64=",
              "Files: mingw-w64-libraries/winpthreads/*", "Permission is hereby granted",
              "Portions of this software are copyright (C) "] + options
    missing = [w for w in wanted if w not in text]
    check(not missing, "LICENSE.txt does not name: %r" % missing)
    check("version 25.2" not in text.split("gcc-12")[0], "LICENSE.txt gives Debian's packaging as the GCC source")
    # Each DLL on a "DLLs:" line of a notice, which goes on to its licence and its source.
    notices = {}
    for notice in text.split("=" * 78):
        listed = re.search(r"^DLLs: (.*(?:\n      .*)*)", notice, re.M)
        if listed:
            names = [n.strip() for n in listed.group(1).replace("\n", " ").split(",")]
            for name in names:
                notices[name] = notice
    unnamed = [d for d in dlls if d not in notices]
    check(not unnamed, "LICENSE.txt names no notice for %r" % unnamed)
    incomplete = [d for d in dlls if not all(k in notices[d] for k in ("License:", "Source:", "apt-get source "))]
    check(not incomplete, "the notices of %r lack a licence, a source or a fetch line" % incomplete)
    ok("LICENSE.txt: each of the %d DLLs in a notice with its licence, source and fetch line; Qt %s "
       "with its flags (%s) and %d options; the GCC source; the FreeType credit" % (len(dlls), version, flags, len(options)))


def test(work):
    packages, wintool_exe, dist, artifacts = map(pathlib.Path, sys.argv[1:5])
    artifacts.mkdir(parents=True, exist_ok=True)
    archive = zipfile.ZipFile(next(packages.glob("*-portable.zip")))
    names = sorted(n[len("listbox-items/"):] for n in archive.namelist() if not n.endswith("/"))
    check(all(n.startswith("listbox-items/") for n in archive.namelist()), "the zip has more than one top folder")
    files = sorted(p.relative_to(dist).as_posix() for p in dist.rglob("*") if p.is_file())
    check(names == files, "the zip's files differ from the folder's: %r" % sorted(set(names) ^ set(files)))
    check(all(archive.read("listbox-items/" + n) == (dist / n).read_bytes() for n in names),
          "a file of the zip differs from the folder's")
    ok("the zip holds the folder's %d files" % len(names))
    dlls = sorted(n.replace("/", "\\") for n in names if n.lower().endswith(".dll"))
    licence_notice(archive.read("listbox-items/LICENSE.txt").decode("utf-8").replace("\r\n", "\n"), dlls)

    with Desktop(work) as desktop:
        target = desktop.unix_path(desktop.wine("cmd", "/c", "echo", "%USERPROFILE%", capture_output=True,
                                                text=True).stdout.strip()) / "Desktop" / FOLDER
        target.mkdir(parents=True)
        archive.extractall(target)
        exe = desktop.windows_path(target / "listbox-items/listbox-items.exe")
        env = dict(desktop.env, WINEDEBUG="+loaddll")
        log_path = artifacts / "zip-program.log"
        program = Program(desktop, WinTool(desktop, wintool_exe), [exe], open(log_path, "wb"), env=env, cwd=work)
        program.wait_window()
        desktop.screenshot(artifacts / "zip-started.png")
        ok("started from %s: Form2 shows" % exe)
        program.close()
        ok("WM_CLOSE ends it with exit code 0")
    loaded = [line for line in log_path.read_text(errors="replace").splitlines() if "Loaded" in line]
    for plugin in ("listbox-items\\\\platforms\\\\qwindows.dll", "listbox-items\\\\styles\\\\qwindowsvistastyle.dll"):
        hits = [line for line in loaded if plugin in line and "native" in line]
        check(hits, "Wine's loader reports no %s loaded" % plugin.replace("\\\\", "\\"))
    ok("the platform plugin and the style plugin (qwindowsvistastyle.dll) loaded from the unzipped folder")


if __name__ == "__main__":
    main(test)
