#!/usr/bin/env python3
"""Signs Windows programs in place with Authenticode (Debian's osslsigncode), SHA-256.

    sign.py <file.exe|file.dll> ...

The certificate and its key come from the environment, as `make windows-package` passes them:
  WINDOWS_SIGN_PKCS12         a PKCS#12 file (.p12 or .pfx) with the code-signing certificate,
                              its key and the chain up to the authority
  WINDOWS_SIGN_PASSWORD_FILE  a file whose first line is that file's password (optional)
  WINDOWS_SIGN_TIMESTAMP      a time-stamping authority's address (RFC 3161), so that the
                              signatures stay valid after the certificate expires (optional)
  WINDOWS_SIGN_URL            the address the signature names (package.py: the home page)
tools/windows/package.py runs it on the program and its DLLs, and makensis on the uninstaller
as it writes it and on the setup.exe once it is made.
"""
import os
import pathlib
import subprocess
import sys


def configured():
    return bool(os.environ.get("WINDOWS_SIGN_PKCS12"))


def command(path, out):
    pkcs12 = os.environ["WINDOWS_SIGN_PKCS12"]
    if not pathlib.Path(pkcs12).is_file():
        sys.exit("sign: WINDOWS_SIGN_PKCS12=%s is not a file" % pkcs12)
    args = ["osslsigncode", "sign", "-pkcs12", pkcs12, "-h", "sha256", "-n", "listbox-items"]
    if os.environ.get("WINDOWS_SIGN_URL"):
        args += ["-i", os.environ["WINDOWS_SIGN_URL"]]
    if os.environ.get("WINDOWS_SIGN_PASSWORD_FILE"):
        args += ["-readpass", os.environ["WINDOWS_SIGN_PASSWORD_FILE"]]
    if os.environ.get("WINDOWS_SIGN_TIMESTAMP"):
        args += ["-ts", os.environ["WINDOWS_SIGN_TIMESTAMP"]]
    return args + ["-in", str(path), "-out", str(out)]


def sign(path):
    path = pathlib.Path(path)
    out = path.with_name(path.name + ".signed")
    done = subprocess.run(command(path, out), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True)
    if done.returncode != 0:
        out.unlink(missing_ok=True)
        sys.exit("sign: osslsigncode failed on %s:\n%s" % (path, done.stderr))
    os.replace(out, path)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if not configured():
        sys.exit("sign: no WINDOWS_SIGN_PKCS12 given")
    for name in sys.argv[1:]:
        sign(name)
