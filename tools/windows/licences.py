#!/usr/bin/env python3
"""The licences of the Windows downloads, written into the folder they are made from.

    licences.py <folder> <Qt for Windows prefix>

LICENSE.txt (what the installer's licence page shows, and the zip carries at its top) holds the
program's own licence, then a notice for each third-party part the folder carries: Qt under the
LGPL-3.0 (its exact version, the Debian source package it is built from and the configure
options of tools/build-qt-windows.sh), the GCC runtime DLLs under the GPL-3.0 with the GCC
Runtime Library Exception, and winpthreads under its own licences; then the full texts. The
texts come from the Debian packages installed here, so they match the DLLs that are shipped.
licenses/ keeps Qt's licence folder and the Debian copyright files in full.
"""
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
GCC_COPYRIGHT = pathlib.Path("/usr/share/doc/gcc-mingw-w64-base/copyright")
MINGW_COPYRIGHT = pathlib.Path("/usr/share/doc/mingw-w64-i686-dev/copyright")
QT_COPYRIGHT = pathlib.Path("/usr/share/doc/libqt6core6/copyright")
GPL3 = pathlib.Path("/usr/share/common-licenses/GPL-3")


def package_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${source:Package} ${source:Version}", package],
                          check=True, capture_output=True, text=True).stdout.strip()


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


def main(folder, qt_prefix):
    folder, qt_prefix = pathlib.Path(folder), pathlib.Path(qt_prefix)
    described = subprocess.run(["bash", str(ROOT / "tools/build-qt-windows.sh"), "--describe"],
                               check=True, capture_output=True, text=True).stdout.split("\n")
    qt_version, qt_source, qt_source_version, *options = [line for line in described if line]
    gcc = package_version("gcc-mingw-w64-i686-posix-runtime")
    mingw = package_version("mingw-w64-i686-dev")
    rule = "=" * 78
    sections = [
        (ROOT / "LICENSE").read_text(encoding="utf-8").strip("\n"),
        "THIRD-PARTY SOFTWARE IN THIS FOLDER",
        "Qt %s (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll,\n"
        "styles\\qwindowsvistastyle.dll) is used under the GNU Lesser General Public\n"
        "License, version 3 (LGPL-3.0-only); its text is below. Copyright (C) The Qt\n"
        "Company Ltd. and other contributors. These DLLs are built, unmodified beyond\n"
        "Debian's patches, from Debian's %s source package, version %s\n"
        "(on Debian 12: apt-get source %s=%s; also at\n"
        "https://snapshot.debian.org/package/%s/%s/), with the MinGW-w64\n"
        "compilers of Debian 12 for i686-w64-mingw32 and these CMake options:\n\n    %s\n\n"
        "The program loads them from its own folder: you may replace them with a Qt of\n"
        "your own built the same way. Qt contains third-party code under its own\n"
        "licences, listed in licenses\\Qt\\debian-copyright.txt (Debian's copyright file\n"
        "of that source package) and with their texts in licenses\\Qt."
        % (qt_version, qt_source, qt_source_version, qt_source, qt_source_version, qt_source,
           qt_source_version, "\n    ".join(options)),
        "The GCC runtime libraries (libgcc_s_dw2-1.dll, libstdc++-6.dll), from Debian's\n"
        "%s source package, are under the GNU General Public License, version 3\n"
        "(text below), with the GCC Runtime Library Exception, version 3.1 (text below),\n"
        "which lets them be conveyed with this program under its own licence. Copyright\n"
        "(C) Free Software Foundation, Inc. Debian's copyright file for them in full:\n"
        "licenses\\MinGW\\gcc-copyright.txt." % gcc.replace(" ", ", version "),
        "winpthreads (libwinpthread-1.dll), from Debian's %s source package:\n"
        "the mingw-w64 project's POSIX threads library, under the licences below.\n"
        "Debian's copyright file in full: licenses\\MinGW\\mingw-w64-copyright.txt.\n\n%s"
        % (mingw.replace(" ", ", version "), winpthreads_notice()),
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
