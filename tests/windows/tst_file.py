#!/usr/bin/env python3
"""The Windows program's file, and the installer's, as Windows reads them.

    tst_file.py <folder of listbox-items.exe> <packages folder>

listbox-items.exe: a 32-bit GUI program whose header asks for Windows 10 (OS and subsystem
version 10.0); its manifest (read as XML: PerMonitorV2, common controls 6.0.0.0, asInvoker,
supportedOS Windows 10/11), its version resource (1.0.0.0, product, company, copyright) and its
icon group (the pictures of app/resources/listbox-items.ico); it names its debug file, which
the debug archive holds. The setup.exe: asInvoker (no administrator asked for), and a version
resource with the same product, company and copyright. No shipped exe or DLL, nor the debug file,
holds a folder of the build machine (the checkout, the build folder, Qt's folder and its cache,
the home folder), in 8-bit or UTF-16 text.
"""
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from winetest import ROOT, Failure, check, ok  # noqa: E402

NS = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "c1": "urn:schemas-microsoft-com:compatibility.v1",
      "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def resource(exe, kind, raw=True):
    return subprocess.run(["wrestool", "-x"] + (["--raw"] if raw else []) + ["--type=%d" % kind, str(exe)],
                          check=True, capture_output=True).stdout


def headers(exe):
    return subprocess.run(["i686-w64-mingw32-objdump", "-p", str(exe)], check=True,
                          capture_output=True, text=True).stdout


def header_field(text, name):
    match = re.search(r"^%s\s+(\S+)" % name, text, re.M)
    check(match, "no %s in the PE header" % name)
    return match.group(1)


def version_strings(data):
    """The fixed file and product versions and the strings of a version resource, read as the
    tree of blocks it is (each: length, value length, type, key, value, children)."""
    def block(at):
        length, value_length, kind = struct.unpack_from("<3H", data, at)
        end = data.index(b"\0\0", at + 6)
        while (end - at - 6) % 2:
            end = data.index(b"\0\0", end + 1)
        key = data[at + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        size = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + size]
        children, child = [], (value_at + size + 3) & ~3
        while child < at + length:
            sub = block(child)
            children.append(sub)
            child = (child + sub[3] + 3) & ~3
        return key, value, children, length
    root = block(0)
    check(root[0] == "VS_VERSION_INFO" and len(root[1]) >= 52, "no VS_VERSION_INFO with a VS_FIXEDFILEINFO")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", root[1], 0)
    check(signature == 0xFEEF04BD, "bad VS_FIXEDFILEINFO signature")
    dotted = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for info in root[2]:
        if info[0] == "StringFileInfo":
            for table in info[2]:
                for key, value, _, _ in table[2]:
                    strings[key] = value.decode("utf-16-le").rstrip("\0")
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings


def icons(blob, what):
    reserved, kind, count = struct.unpack_from("<3H", blob, 0)
    check(reserved == 0 and kind == 1 and count, "%s is no icon file" % what)
    found = []
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<4B2H2I", blob, 6 + 16 * i)
        found.append((w or 256, h or 256, bpp, blob[offset:offset + size]))
    return sorted(found)


def cmake_value(name):
    """The vendor and the copyright line as the build has them (the licence's own line)."""
    if name == "LISTBOX_ITEMS_COPYRIGHT":
        return next(l for l in (ROOT / "LICENSE").read_text().splitlines() if l.startswith("Copyright "))
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r'set\(%s "([^"]*)"' % name, text).group(1)


def build_paths(folder):
    """The build machine's folders that a download must not name, each as given and real."""
    build = folder.resolve().parents[1]
    qt = re.search(r"^CMAKE_PREFIX_PATH:[A-Z]+=(.*)$", (build / "CMakeCache.txt").read_text(), re.M).group(1)
    paths = {ROOT, build, pathlib.Path(qt), pathlib.Path(qt).parent, pathlib.Path.home()}
    paths |= {p.resolve() for p in paths}
    return sorted(str(p) for p in paths if str(p) not in ("/", ""))


def no_build_paths(folder, packages):
    with zipfile.ZipFile(next(packages.glob("*-debug.zip"))) as debug:
        blobs = {"listbox-items.exe.debug": debug.read("listbox-items.exe.debug")}
    for path in sorted(folder.rglob("*")):
        if path.suffix.lower() in (".exe", ".dll"):
            blobs[path.relative_to(folder).as_posix()] = path.read_bytes()
    found = []
    for text in build_paths(folder):
        needles = [text.encode(), text.encode("utf-16-le"), text.replace("/", "\\").encode("utf-16-le")]
        found += ["%s: %s" % (name, text) for name, blob in blobs.items() if any(n in blob for n in needles)]
    check(not found, "build folders named in the downloads: %s" % found)
    ok("no build folder (%s) in the %d programs and DLLs or the debug file" % (", ".join(build_paths(folder)), len(blobs) - 1))


def test(folder, packages):
    exe = folder / "listbox-items.exe"
    kind = subprocess.run(["file", "-b", str(exe)], check=True, capture_output=True, text=True).stdout
    check(kind.startswith("PE32 executable (GUI) Intel 80386"), "not a PE32 GUI program for Intel 80386: " + kind)
    head = headers(exe)
    check(header_field(head, "Magic") == "010b", "not a PE32 (32-bit) image")
    check(header_field(head, "Subsystem") == "00000002", "subsystem is not Windows GUI")
    versions = {name: int(header_field(head, name))
                for name in ("MajorOSystemVersion", "MinorOSystemVersion",
                             "MajorSubsystemVersion", "MinorSubsystemVersion")}
    check(versions == {"MajorOSystemVersion": 10, "MinorOSystemVersion": 0,
                       "MajorSubsystemVersion": 10, "MinorSubsystemVersion": 0},
          "the header does not ask for Windows 10.0: %r" % versions)
    ok("PE32 GUI program for Intel 80386, OS and subsystem version 10.0")

    manifest = ET.fromstring(resource(exe, 24))
    awareness = manifest.findall("v3:application/v3:windowsSettings/ws16:dpiAwareness", NS)
    check([a.text.strip() for a in awareness] == ["PerMonitorV2"], "manifest: dpiAwareness is not PerMonitorV2")
    controls = [a.attrib for a in manifest.iter("{%s}assemblyIdentity" % NS["v1"])
                if a.get("name") == "Microsoft.Windows.Common-Controls"]
    check(controls and controls[0].get("version") == "6.0.0.0"
          and controls[0].get("publicKeyToken") == "6595b64144ccf1df", "manifest: no common controls 6.0.0.0")
    levels = [e.get("level") for e in manifest.iter("{%s}requestedExecutionLevel" % NS["v3"])]
    check(levels == ["asInvoker"], "manifest: execution level is not asInvoker")
    supported = [e.get("Id").lower() for e in manifest.findall("c1:compatibility/c1:application/c1:supportedOS", NS)]
    check(supported == [WINDOWS_10], "manifest: supportedOS is not Windows 10/11 alone: %r" % supported)
    ok("manifest: PerMonitorV2, common controls 6.0.0.0, asInvoker, supportedOS Windows 10/11")

    vendor, copyright_line = cmake_value("LISTBOX_ITEMS_VENDOR"), cmake_value("LISTBOX_ITEMS_COPYRIGHT")
    wanted = {"FileVersion": "1.0.0.0", "ProductVersion": "1.0.0.0", "ProductName": "listbox-items",
              "CompanyName": vendor, "LegalCopyright": copyright_line}
    for name, path in (("listbox-items.exe", exe), ("setup.exe", next(packages.glob("*-setup.exe")))):
        file_version, product_version, strings = version_strings(resource(path, 16))
        check((file_version, product_version) == ("1.0.0.0", "1.0.0.0"),
              "%s: fixed file/product version %s/%s" % (name, file_version, product_version))
        got = {k: strings.get(k) for k in wanted}
        check(got == wanted, "%s: version strings %r, not %r" % (name, got, wanted))
        ok("%s: version 1.0.0.0, %r, %r" % (name, vendor, copyright_line))

    embedded = icons(resource(exe, 14, raw=False), "the embedded icon group")
    source = icons((ROOT / "app/resources/listbox-items.ico").read_bytes(), "listbox-items.ico")
    check(embedded == source, "the embedded icon group differs from app/resources/listbox-items.ico")
    ok("icon group: %s" % ", ".join("%dx%d" % (w, h) for w, h, _, _ in embedded))

    setup = next(packages.glob("*-setup.exe"))
    setup_levels = [e.get("level") for e in ET.fromstring(resource(setup, 24)).iter("{%s}requestedExecutionLevel" % NS["v3"])]
    check(setup_levels == ["asInvoker"], "setup.exe asks for %r, not asInvoker" % setup_levels)
    ok("setup.exe runs as the user (asInvoker)")

    with tempfile.TemporaryDirectory() as scratch:
        dumped = pathlib.Path(scratch, "link")
        subprocess.run(["i686-w64-mingw32-objcopy", "--dump-section", ".gnu_debuglink=%s" % dumped,
                        str(exe), str(pathlib.Path(scratch, "copy.exe"))], capture_output=True)
        link = dumped.read_bytes() if dumped.exists() else b""
    check(link.split(b"\0")[0] == b"listbox-items.exe.debug", "listbox-items.exe names no debug file (.gnu_debuglink)")
    with zipfile.ZipFile(next(packages.glob("*-debug.zip"))) as debug:
        check("listbox-items.exe.debug" in debug.namelist(), "the debug archive has no listbox-items.exe.debug")
        with tempfile.NamedTemporaryFile(suffix=".debug") as copy:
            copy.write(debug.read("listbox-items.exe.debug"))
            copy.flush()
            sections = subprocess.run(["i686-w64-mingw32-objdump", "-h", copy.name],
                                      check=True, capture_output=True, text=True).stdout
    check(".debug_info" in sections, "the debug file holds no .debug_info")
    ok("debug information apart, named by the program")
    no_build_paths(folder, packages)


if __name__ == "__main__":
    try:
        test(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
    except Failure as failure:
        sys.exit("FAIL: %s" % failure)
