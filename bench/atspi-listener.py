#!/usr/bin/python3
"""Times the bench's add probe without and with an AT-SPI client listening to every event.
Run by atspi-listener.sh inside a private X server and session bus.
Usage: atspi-listener.py <listbox-items-bench> <runs> <size>...
"""

import collections
import statistics
import subprocess
import sys
import threading

import pyatspi
from gi.repository import GLib


def probe(bench, n):
    out = subprocess.run([bench, "--child", "add", "ours", str(n), "100"], capture_output=True, text=True,
                         timeout=1800, check=True).stdout
    values = dict(line[1:].split("=", 1) for line in out.splitlines() if line.startswith("@") and "=" in line)
    return float(values["total_ns"]) / n / 1000.0  # microseconds per item


def main():
    bench, runs, sizes = sys.argv[1], int(sys.argv[2]), [int(s) for s in sys.argv[3:]]
    heard = collections.Counter()

    def count(event):
        heard[event.type] += 1

    results = {}
    for listening in (False, True):
        if listening:
            # Every kind of event a screen reader may ask for, delivered on a loop of our own.
            for kind in ("object:", "window:", "focus:", "document:", "mouse:"):
                pyatspi.Registry.registerEventListener(count, kind)
            loop = GLib.MainLoop()
            threading.Thread(target=loop.run, daemon=True).start()
        for n in sizes:
            times = [probe(bench, n) for _ in range(runs)]
            results[(listening, n)] = statistics.median(times)
            print(f"{'listener' if listening else 'none    '} n={n:6d}: {results[(listening, n)]:8.1f} us/item "
                  f"(runs: {', '.join(f'{t:.1f}' for t in times)})", flush=True)
    for n in sizes:
        print(f"n={n}: listener/none {results[(True, n)] / results[(False, n)]:.2f}")
    for listening in (False, True):
        growth = results[(listening, sizes[-1])] / results[(listening, sizes[0])]
        print(f"{'listener' if listening else 'none'}: time per item at {sizes[-1]} / at {sizes[0]}: {growth:.2f}")
    print(f"events heard by the listener: {sum(heard.values())}; most frequent: "
          + ", ".join(f"{kind} {n}" for kind, n in heard.most_common(6)))


if __name__ == "__main__":
    main()
