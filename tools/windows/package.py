#!/usr/bin/env python3
"""The Windows downloads, made from the folder tools/build-windows.sh assembles.

    package.py [build folder] [--out folder]   (default build-windows, <build folder>/packages)

Into the packages folder:
  listbox-items-<version>-windows-setup.exe     the installer (makensis with
                                                packaging/windows/listbox-items.nsi)
  listbox-items-<version>-windows-portable.zip  the same folder, to unzip and run
  listbox-items-<version>-windows-debug.zip     the program's debug information
  SHA256SUMS
Both downloads hold the same files of dist/listbox-items. The zips list their entries in sorted
order with the time SOURCE_DATE_EPOCH (default: the last commit's), fixed modes and nothing of
the build machine; the installer stores no file times: two runs give the same bytes.

With WINDOWS_SIGN_PKCS12 in the environment (tools/windows/sign.py says what else it takes), the
program and its DLLs are signed in a copy of the folder (<packages>/../signed), which both
downloads are made of, and makensis signs the uninstaller as it writes it and the setup.exe.
Signatures carry the time of signing: signed downloads differ from run to run.
"""
import argparse
import hashlib
import os
import pathlib
import re
import shlex
import subprocess
import sys
import time
import shutil
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools/windows"))
import sign  # noqa: E402


def source_date_epoch():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    return int(subprocess.run(["git", "log", "-1", "--format=%ct"], cwd=ROOT, check=True,
                              capture_output=True, text=True).stdout)


def cache_value(build, name):
    text = (build / "CMakeCache.txt").read_text(encoding="utf-8")
    match = re.search(r"^%s:[A-Z]+=(.*)$" % re.escape(name), text, re.M)
    if not match:
        sys.exit("package: no %s in %s/CMakeCache.txt" % (name, build))
    return match.group(1)


def tree(folder):
    """Every folder and file below folder, as sorted relative POSIX paths (folders end in /)."""
    entries = []
    for path in folder.rglob("*"):
        relative = path.relative_to(folder).as_posix()
        entries.append(relative + "/" if path.is_dir() else relative)
    return sorted(entries)


def write_zip(target, folder, top, epoch):
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # the zip format starts in 1980
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for relative in tree(folder):
            info = zipfile.ZipInfo(top + relative, stamp)
            info.create_system = 3  # modes as Unix ones, which Windows' tools ignore
            if relative.endswith("/"):
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(info, (folder / relative).read_bytes(), compresslevel=9)


def nsis_files(folder, target):
    """The installer's file lists: InstallFiles puts each file in its folder, UninstallFiles
    deletes exactly those files and then the folders, deepest first, if left empty, and
    ProbeFiles names in $0 the first of those files that is there and cannot be written."""
    entries = tree(folder)
    folders = [e.rstrip("/") for e in entries if e.endswith("/")]
    files = [e for e in entries if not e.endswith("/")]
    windows = lambda relative: relative.replace("/", "\\")
    lines = ["!macro InstallFiles"]
    for sub in [""] + folders:
        inside = [f for f in files if os.path.dirname(f) == sub]
        if not inside:
            continue
        lines.append('    SetOutPath "$INSTDIR%s"' % ("\\" + windows(sub) if sub else ""))
        lines += ['    File "%s"' % (folder / f) for f in inside]
    lines += ["!macroend", "!macro UninstallFiles"]
    lines += ['    Delete "$INSTDIR\\%s"' % windows(f) for f in files]
    lines += ['    RMDir "$INSTDIR\\%s"' % windows(d) for d in sorted(folders, key=lambda d: -d.count("/"))]
    lines.append("!macroend")
    # A file that the running program holds (its exe, its DLLs) cannot be opened for writing.
    lines.append("!macro ProbeFiles")
    for f in files:
        path = "$INSTDIR\\%s" % windows(f)
        lines += ['    ${If} $0 == ""',
                  '    ${AndIf} ${FileExists} "%s"' % path,
                  '        ClearErrors',
                  '        FileOpen $1 "%s" a' % path,
                  '        ${If} ${Errors}',
                  '            StrCpy $0 "%s"' % path,
                  '        ${Else}',
                  '            FileClose $1',
                  '        ${EndIf}',
                  '    ${EndIf}']
    lines.append("!macroend")
    target.write_text("\n".join(lines) + "\n", encoding="utf-8")


def signed_copy(dist, target, env):
    """dist copied to target, its programs and DLLs signed."""
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(dist, target)
    programs = sorted(p for p in target.rglob("*") if p.suffix.lower() in (".exe", ".dll"))
    subprocess.run([sys.executable, str(ROOT / "tools/windows/sign.py"), *map(str, programs)],
                   check=True, env=env)
    return target


def main(build, out=None):
    build = pathlib.Path(build).resolve()
    dist = build / "dist/listbox-items"
    debug = build / "debug"
    if not (dist / "listbox-items.exe").is_file():
        sys.exit("package: no %s/listbox-items.exe (tools/build-windows.sh first)" % dist)
    version = cache_value(build, "CMAKE_PROJECT_VERSION")
    vendor = cache_value(build, "LISTBOX_ITEMS_VENDOR")
    copyright_line = cache_value(build, "LISTBOX_ITEMS_COPYRIGHT")
    homepage = cache_value(build, "LISTBOX_ITEMS_HOMEPAGE")
    description = cache_value(build, "CMAKE_PROJECT_DESCRIPTION")
    epoch = source_date_epoch()
    out = pathlib.Path(out).resolve() if out else build / "packages"
    out.mkdir(parents=True, exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    stem = "listbox-items-%s-windows" % version
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), WINDOWS_SIGN_URL=homepage)
    signing = sign.configured()
    if signing:
        dist = signed_copy(dist, out.parent / "signed/listbox-items", env)

    write_zip(out / (stem + "-portable.zip"), dist, "listbox-items/", epoch)
    write_zip(out / (stem + "-debug.zip"), debug, "", epoch)

    files = out.parent / "installer-files.nsh"
    nsis_files(dist, files)
    size_kb = sum(p.stat().st_size for p in dist.rglob("*") if p.is_file()) // 1024
    defines = {"VERSION": version, "VENDOR": vendor, "COPYRIGHT": copyright_line,
               "DESCRIPTION": description, "HOMEPAGE": homepage, "DIST": str(dist),
               "FILES": str(files), "SIZE_KB": str(size_kb),
               "ICON": str(ROOT / "app/resources/listbox-items.ico"),
               "OUTFILE": str(out / (stem + "-setup.exe"))}
    if signing:
        defines["SIGN"] = "%s %s" % (shlex.quote(sys.executable), shlex.quote(str(ROOT / "tools/windows/sign.py")))
    subprocess.run(["makensis", "-V2", "-INPUTCHARSET", "UTF8"]
                   + ["-D%s=%s" % item for item in defines.items()]
                   + [str(ROOT / "packaging/windows/listbox-items.nsi")],
                   check=True, env=env)

    sums = []
    for path in sorted(out.iterdir()):
        sums.append("%s  %s" % (hashlib.sha256(path.read_bytes()).hexdigest(), path.name))
        print("%10.1f MB  %s" % (path.stat().st_size / 1e6, path))
    (out / "SHA256SUMS").write_text("\n".join(sums) + "\n", encoding="utf-8")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="The Windows downloads.")
    parser.add_argument("build", nargs="?", default=str(ROOT / "build-windows"))
    parser.add_argument("--out", help="the packages folder (default: <build>/packages)")
    arguments = parser.parse_args()
    main(arguments.build, arguments.out)
