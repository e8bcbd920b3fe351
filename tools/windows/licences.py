#!/usr/bin/env python3
"""The licences of the Windows downloads, written into the folder they are made from.

    licences.py <folder> <Qt for Windows prefix>

LICENSE.txt (what the installer's licence page shows, and the zip carries at its top) holds the
program's own licence, then a notice for each third-party part the folder carries, naming its
DLLs, its licence and the Debian source package it is built from with the command that fetches
it: Qt under the LGPL-3.0 (its exact version, the compiler flags and configure options of
tools/build-qt-windows.sh, and the FreeType credit its Gui DLL needs), the GCC runtime DLLs under
the GPL-3.0 with the GCC Runtime Library Exception, and winpthreads under its own licences; then
the full texts. The texts come from the Debian packages installed here, so they match the DLLs
that are shipped. licenses/ keeps Qt's licence folder and the Debian copyright files in full.
Every DLL of the folder must belong to one notice: a DLL that none names stops the build.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parents[2]
GCC_COPYRIGHT = pathlib.Path("/usr/share/doc/gcc-mingw-w64-base/copyright")
MINGW_COPYRIGHT = pathlib.Path("/usr/share/doc/mingw-w64-i686-dev/copyright")
QT_COPYRIGHT = pathlib.Path("/usr/share/doc/libqt6core6/copyright")
GPL3 = pathlib.Path("/usr/share/common-licenses/GPL-3")
SNAPSHOT = "https://snapshot.debian.org/package/%s/%s/"

# The DLLs of each notice, as the folder holds them (Windows' separators).
QT_DLLS = ["Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms\\qwindows.dll",
           "styles\\qwindowsvistastyle.dll"]
GCC_DLLS = ["libgcc_s_dw2-1.dll", "libstdc++-6.dll"]
WINPTHREADS_DLLS = ["libwinpthread-1.dll"]


def package_field(package, field):
    return subprocess.run(["dpkg-query", "-W", "-f=${%s}" % field, package],
                          check=True, capture_output=True, text=True).stdout.strip()


def source_of(package):
    """The source package and version a binary package is built from."""
    return package_field(package, "source:Package"), package_field(package, "source:Version")


def built_using(package, source):
    """The version of source in a binary package's Built-Using field."""
    match = re.search(r"(?:^|,)\s*%s \(= ([^)]+)\)" % re.escape(source),
                      package_field(package, "Built-Using"))
    if not match:
        sys.exit("licences: %s names no %s in Built-Using" % (package, source))
    return match.group(1)


def fetch(source, version):
    """Where a Debian source package is had: apt-get on Debian 12, or the snapshot archive."""
    return "apt-get source %s=%s\n  or %s" % (source, version, SNAPSHOT % (source, version))


def freetype_version(qt_prefix):
    """The version of the FreeType in Qt's Gui, and the last year of its copyright, from the
    header Qt installs with it."""
    header = (qt_prefix / "include/QtFreetype/freetype/freetype.h").read_text(encoding="utf-8")
    parts = [re.search(r"#define FREETYPE_%s\s+(\d+)" % name, header).group(1)
             for name in ("MAJOR", "MINOR", "PATCH")]
    year = re.search(r"Copyright \(C\) \d{4}-(\d{4}) by", header).group(1)
    return ".".join(parts), year


def paragraphs(path):
    """The paragraphs of a machine-readable Debian copyright file, each a dict of fields."""
    result = []
    for block in re.split(r"\n[ \t]*\n", path.read_text(encoding="utf-8")):
        fields, key = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if fields:
            result.append(fields)
    return result


def unfold(body):
    """A field's continuation lines as plain text (" ." is an empty line)."""
    lines = []
    for line in body.splitlines():
        line = line[1:] if line[:1] == " " else line
        lines.append("" if line.strip() == "." else line)
    return "\n".join(lines).strip("\n")


def winpthreads_notice():
    """The Files paragraphs of winpthreads' library sources, and the licence texts they name."""
    found = paragraphs(MINGW_COPYRIGHT)
    standalone = {p["License"].split("\n")[0].strip(): p["License"] for p in found
                  if "Files" not in p and "License" in p}
    out, named = [], []
    for p in found:
        files = p.get("Files", "")
        if "winpthreads/" not in files or "tests_pthread" in files:
            continue
        name, _, text = p["License"].partition("\n")
        out.append("Files: %s\nCopyright: %s\nLicense: %s" % (
            " ".join(files.split()), " ".join(p.get("Copyright", "").split()), name.strip()))
        if text.strip():
            out.append(unfold(text))
        elif name.strip() in standalone and name.strip() not in named:
            named.append(name.strip())
    for name in named:
        out.append("License %s:\n\n%s" % (name, unfold(standalone[name].partition("\n")[2])))
    return "\n\n".join(out)


def runtime_exception():
    text = GCC_COPYRIGHT.read_text(encoding="utf-8")
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("2. No Weakening of GCC Copyleft.", start)
    end = text.index("\n\n\n", end)
    return text[start:end].strip("\n")


def dll_line(names):
    return textwrap.fill("DLLs: " + ", ".join(names), 78, subsequent_indent="      ",
                         break_on_hyphens=False)


def check_named(folder):
    """Every DLL of the folder belongs to a notice."""
    named = {name.lower() for name in QT_DLLS + GCC_DLLS + WINPTHREADS_DLLS}
    shipped = {str(p.relative_to(folder)).replace("/", "\\").lower() for p in folder.rglob("*.dll")}
    unnamed = sorted(shipped - named)
    if unnamed:
        sys.exit("licences: no notice names %s: add it to tools/windows/licences.py" % ", ".join(unnamed))


def main(folder, qt_prefix):
    folder, qt_prefix = pathlib.Path(folder), pathlib.Path(qt_prefix)
    check_named(folder)
    described = subprocess.run(["bash", str(ROOT / "tools/build-qt-windows.sh"), "--describe"],
                               check=True, capture_output=True, text=True).stdout.split("\n")
    qt_version, qt_source, qt_source_version, flags, *options = [line for line in described if line]
    runtime = "gcc-mingw-w64-i686-posix-runtime"
    packaging, packaging_version = source_of(runtime)
    gcc_version = built_using(runtime, "gcc-12")
    mingw, mingw_version = source_of("mingw-w64-i686-dev")
    compiler = package_field("g++-mingw-w64-i686-posix", "Version")
    freetype, freetype_year = freetype_version(qt_prefix)
    rule = "=" * 78
    sections = [
        (ROOT / "LICENSE").read_text(encoding="utf-8").strip("\n"),
        "THIRD-PARTY SOFTWARE IN THIS FOLDER",
        "Qt %s\n%s\n"
        "License: GNU Lesser General Public License, version 3 (LGPL-3.0-only); its\n"
        "text is below. Copyright (C) The Qt Company Ltd. and other contributors.\n"
        "Source: Debian's %s source package, version %s,\n"
        "built unmodified beyond Debian's patches:\n  %s\n"
        "Built with Debian's MinGW-w64 compiler for i686-w64-mingw32\n"
        "(i686-w64-mingw32-g++-posix, package g++-mingw-w64-i686-posix,\n"
        "version %s),\n"
        "with these compiler flags:\n\n    %s\n\nand these CMake options:\n\n    %s\n\n"
        "The program loads these DLLs from its own folder: you may replace them with a\n"
        "Qt of your own built the same way, or relink the program against it. Keep the\n"
        "compiler flags: the program and these DLLs compute in SSE2 registers, and a Qt\n"
        "built for the x87 unit rounds some times and sizes differently.\n"
        "Qt contains third-party code under its own licences, listed in\n"
        "licenses\\Qt\\debian-copyright.txt (Debian's copyright file of that source\n"
        "package) and with their texts in licenses\\Qt.\n\n"
        "Qt6Gui.dll contains FreeType %s, under the FreeType License (FTL; its text\n"
        "is in licenses\\Qt\\debian-copyright.txt):\n"
        "Portions of this software are copyright (C) %s The FreeType Project\n"
        "(https://freetype.org). All rights reserved."
        % (qt_version, dll_line(QT_DLLS), qt_source, qt_source_version,
           fetch(qt_source, qt_source_version), compiler, flags, "\n    ".join(options),
           freetype, freetype_year),
        "The GCC runtime libraries\n%s\n"
        "License: GNU General Public License, version 3 (text below), with the GCC\n"
        "Runtime Library Exception, version 3.1 (text below), which lets them be\n"
        "conveyed with this program under its own licence. Copyright (C) Free Software\n"
        "Foundation, Inc.\n"
        "Source: GCC %s, Debian's gcc-12 source package, version %s:\n  %s\n"
        "built for MinGW-w64 by Debian's %s source package, version %s:\n  %s\n"
        "Debian's copyright file for them in full: licenses\\MinGW\\gcc-copyright.txt."
        % (dll_line(GCC_DLLS), gcc_version.split("-")[0], gcc_version,
           fetch("gcc-12", gcc_version), packaging, packaging_version,
           fetch(packaging, packaging_version)),
        "winpthreads, the mingw-w64 project's POSIX threads library\n%s\n"
        "License: the licences below.\n"
        "Source: Debian's %s source package, version %s:\n  %s\n"
        "Debian's copyright file in full: licenses\\MinGW\\mingw-w64-copyright.txt.\n\n%s"
        % (dll_line(WINPTHREADS_DLLS), mingw, mingw_version, fetch(mingw, mingw_version),
           winpthreads_notice()),
        "GNU LESSER GENERAL PUBLIC LICENSE, VERSION 3 (Qt)\n\n"
        + (qt_prefix / "licenses/LGPL-3.0-only.txt").read_text(encoding="utf-8").strip("\n"),
        runtime_exception(),
        "GNU GENERAL PUBLIC LICENSE, VERSION 3 (the GCC runtime libraries; with the\n"
        "exception above)\n\n" + GPL3.read_text(encoding="utf-8").strip("\n"),
    ]
    text = ("\n\n%s\n\n" % rule).join(sections) + "\n"
    # Windows' editors and the installer's licence page read CR LF.
    (folder / "LICENSE.txt").write_bytes(text.replace("\n", "\r\n").encode("utf-8"))
    licenses = folder / "licenses"
    shutil.rmtree(licenses, ignore_errors=True)
    (licenses / "MinGW").mkdir(parents=True)
    shutil.copytree(qt_prefix / "licenses", licenses / "Qt")
    shutil.copyfile(QT_COPYRIGHT, licenses / "Qt/debian-copyright.txt")
    shutil.copyfile(GCC_COPYRIGHT, licenses / "MinGW/gcc-copyright.txt")
    shutil.copyfile(MINGW_COPYRIGHT, licenses / "MinGW/mingw-w64-copyright.txt")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
