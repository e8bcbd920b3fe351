#!/usr/bin/env python3
"""The downloads signed as a release is: with a throwaway code-signing certificate.

    tst_sign.py <build folder> <wintool.exe> <artifacts folder>

A self-signed code-signing certificate and its key, made here with openssl, go into a PKCS#12
file with a password, which tools/windows/package.py gets as `make windows-package` passes it
(WINDOWS_SIGN_PKCS12, WINDOWS_SIGN_PASSWORD_FILE). Every exe and DLL of the zip and the setup.exe
then carry an Authenticode signature that osslsigncode verifies against that certificate (and
the unsigned build's program does not: the check is not empty). The signed setup.exe installs
silently, and every exe and DLL it writes is signed, the uninstaller it writes included.
"""
import os
import pathlib
import subprocess
import sys
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from winetest import ROOT, Desktop, check, main, ok  # noqa: E402

SUBJECT = "listbox-items throwaway test signing"


def certificate(work):
    key, cert, p12, password = (work / n for n in ("key.pem", "cert.pem", "sign.p12", "password"))
    password.write_text("not a secret\n")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key),
                    "-out", str(cert), "-days", "2", "-subj", "/CN=" + SUBJECT,
                    "-addext", "keyUsage=critical,digitalSignature",
                    "-addext", "extendedKeyUsage=codeSigning"], check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", str(key), "-in", str(cert),
                    "-out", str(p12), "-passout", "file:%s" % password], check=True, capture_output=True)
    return cert, p12, password


def verify(path, cert):
    """osslsigncode's verdict on path's signature against cert: (ok, output)."""
    done = subprocess.run(["osslsigncode", "verify", "-CAfile", str(cert), "-in", str(path)],
                          capture_output=True, text=True)
    return done.returncode == 0 and SUBJECT in done.stdout, done.stdout + done.stderr


def all_signed(folder, cert, what):
    programs = sorted(p for p in folder.rglob("*") if p.suffix.lower() in (".exe", ".dll"))
    check(programs, "%s: no programs" % what)
    bad = []
    for path in programs:
        good, out = verify(path, cert)
        if not good:
            bad.append("%s: %s" % (path.relative_to(folder), out.strip().splitlines()[-1:] or out))
    check(not bad, "%s: not signed with the test certificate: %s" % (what, bad))
    return programs


def test(work):
    build, wintool_exe, artifacts = map(pathlib.Path, sys.argv[1:4])
    artifacts.mkdir(parents=True, exist_ok=True)
    cert, p12, password = certificate(work)
    unsigned, _ = verify(build / "dist/listbox-items/listbox-items.exe", cert)
    check(not unsigned, "the unsigned build's program passes as signed")

    packages = work / "packages"
    env = dict(WINDOWS_SIGN_PKCS12=str(p12), WINDOWS_SIGN_PASSWORD_FILE=str(password))
    done = subprocess.run([sys.executable, str(ROOT / "tools/windows/package.py"), str(build), "--out", str(packages)],
                          env={**os.environ, **env}, capture_output=True, text=True)
    check(done.returncode == 0, "package.py with a certificate failed:\n%s%s" % (done.stdout, done.stderr))
    unzipped = work / "unzipped"
    with zipfile.ZipFile(next(packages.glob("*-portable.zip"))) as archive:
        archive.extractall(unzipped)
    signed = all_signed(unzipped, cert, "the zip")
    ok("the zip: %d programs and DLLs signed (%s)" % (len(signed), ", ".join(p.name for p in signed)))
    setup = next(packages.glob("*-setup.exe"))
    good, out = verify(setup, cert)
    check(good, "the setup.exe is not signed with the test certificate: %s" % out)
    ok("the setup.exe signed")

    with Desktop(work / "prefix", winver="win10") as desktop:
        done = desktop.wine(setup, "/S")
        check(done.returncode == 0, "the signed setup.exe /S ended with %d" % done.returncode)
        local = desktop.wine("cmd", "/c", "echo", "%LOCALAPPDATA%", capture_output=True, text=True).stdout.strip()
        target = desktop.unix_path(local) / "Programs/listbox-items"
        check((target / "uninstall.exe").is_file(), "the signed setup.exe wrote no uninstall.exe")
        installed = all_signed(target, cert, "the installed folder")
    ok("the signed setup installs; all %d programs it writes are signed, uninstall.exe included" % len(installed))


if __name__ == "__main__":
    main(test)
