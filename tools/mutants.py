#!/usr/bin/python3
"""The mutation check: every deliberate fault of tools/mutants.txt must make a test fail.

Each fault is applied to a scratch copy of the tree, which is built and tested (the CTest
suite on the offscreen platform, the benchmark left out); one line per fault says which tests
caught it, or that it SURVIVED. A fault whose snippet is not found exactly once in its file is
an error of the list and is reported as such, never skipped. A fault that does not build is an
error of the list too: a fault is meant to be a program that runs wrongly.

    tools/mutants.py [--workers N] [--jobs J] [--list FILE] [--dir DIR] [--check-list] [NAME-PART ...]

Workers run faults side by side, each in its own copy of the tree under DIR (default
build-mutants) with its own build folder that is kept between runs, so that later runs rebuild
only what a fault touched. Each worker builds and tests with J processes (default 2; the
default 3 workers use 6 in all). Before any fault, each worker runs the suite on the tree as it
is: a suite that fails there would make every fault look caught. With NAME-PART arguments only
the faults whose names contain one of them run. Exit status: 0 when every fault was caught, 1
when one survived or the list has errors.
"""

import argparse
import os
import queue
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FAULT_TIMEOUT = 900  # seconds for the build and the suite of one fault; a hang counts as caught
SUITE_TIME = 150  # seconds the suite may take; it takes about 20 on an idle machine
EXCLUDED_TESTS = "^bench"  # the benchmark measures, it catches nothing


@dataclass
class Fault:
    name: str
    file: str = ""
    find: str = ""
    replace: str = ""
    line: int = 0  # where it starts in the list
    problems: list = field(default_factory=list)


def unescape(text):
    """\\n is a line break, \\t a tab, \\\\ a backslash; any other backslash stays as written."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "nt\\":
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_list(path):
    """Faults from the list: blocks of 'fault:', 'file:', 'find:', 'replace:' lines."""
    faults, current = [], None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not raw.strip() or raw.startswith("#"):
            continue
        key, sep, value = raw.partition(": ")
        if not sep and raw.rstrip().endswith(":"):  # "replace:" with nothing after it
            key, value = raw.rstrip()[:-1], ""
        elif not sep:
            key = None
        if key == "fault":
            current = Fault(name=value.strip(), line=number)
            faults.append(current)
        elif current is None or key not in ("file", "find", "replace"):
            raise SystemExit(f"{path}:{number}: expected 'fault:', 'file:', 'find:' or 'replace:': {raw}")
        elif getattr(current, key):
            current.problems.append(f"line {number}: a second '{key}:'")
        else:
            setattr(current, key, value.strip() if key == "file" else unescape(value))
    names = set()
    for fault in faults:
        if not fault.file or not fault.find:
            fault.problems.append("needs 'file:' and 'find:'")
        if fault.find == fault.replace:
            fault.problems.append("'replace:' is the same as 'find:'")
        if fault.name in names:
            fault.problems.append("a second fault of that name")
        names.add(fault.name)
    return faults


def check_snippet(fault, tree):
    """The problems that keep the fault from applying to tree; none when it applies."""
    if fault.problems:
        return fault.problems
    path = tree / fault.file
    if not path.is_file():
        return [f"no file {fault.file}"]
    count = path.read_text(encoding="utf-8").count(fault.find)
    if count != 1:
        shown = fault.find.replace("\n", "\\n")
        return [f"snippet found {count} times in {fault.file} (must be once): {shown}"]
    return []


def tree_files():
    """The files of the tree as it is now: tracked ones and new ones that are not ignored."""
    out = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         check=True, capture_output=True).stdout
    return [f for f in out.decode().split("\0") if f and (ROOT / f).is_file()]


def write_if_changed(source_bytes, target):
    """Writes target only when its content differs, so that unchanged files keep their time."""
    if target.is_file() and target.read_bytes() == source_bytes:
        return
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(source_bytes)


def run(command, cwd, log, timeout, env=None):
    """Runs command in its own process group, output appended to log; its exit code, or None
    when it ran out of time (the whole group is then ended)."""
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"$ {' '.join(command)}\n")
        out.flush()
        process = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, env=env,
                                   start_new_session=True)
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            return None


class Worker:
    def __init__(self, index, base, jobs, files):
        self.index = index
        self.src = base / f"worker-{index}" / "src"
        self.build = base / f"worker-{index}" / "build"
        self.log_dir = base / f"worker-{index}" / "logs"
        self.jobs = jobs
        self.files = files
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen")

    def prepare(self):
        """Copies the tree (changed files only), configures once, builds, runs the suite."""
        self.log_dir.mkdir(parents=True, exist_ok=True)
        wanted = set(self.files)
        for name in self.files:
            write_if_changed((ROOT / name).read_bytes(), self.src / name)
        # Files gone from the tree go from the copy too.
        for path in list(self.src.rglob("*")):
            if path.is_file() and str(path.relative_to(self.src)) not in wanted:
                path.unlink()
        log = self.log_dir / "baseline.log"
        log.write_text("")
        if not (self.build / "build.ninja").is_file():
            rc = run(["cmake", "-S", str(self.src), "-B", str(self.build), "-G", "Ninja",
                      "-DCMAKE_BUILD_TYPE=Release"], ROOT, log, 600)
            if rc != 0:
                return f"configure failed (see {log})"
        passed, failed = self.build_and_test(log)
        if not passed:
            return f"the tree as it is fails: {failed or 'the build'} (see {log})"
        return None

    def build_and_test(self, log, deadline=FAULT_TIMEOUT):
        """(True, []) when it builds and every test passes; else (False, failed tests), with
        failed empty when it did not build; None in place of the list when time ran out."""
        start = time.monotonic()
        rc = run(["cmake", "--build", str(self.build), "-j", str(self.jobs)], ROOT, log, deadline)
        if rc is None:
            return False, None
        if rc != 0:
            return False, []
        failed_log = self.build / "Testing" / "Temporary" / "LastTestsFailed.log"
        failed_log.unlink(missing_ok=True)
        left = max(60, deadline - (time.monotonic() - start))
        # A fault that makes a test hang would hold the run for that test's own timeout (up
        # to 15 minutes): every test is stopped at a time of day instead, long after the suite
        # would have ended. Stopped ones count as failed.
        stop = time.strftime("%H:%M:%S", time.localtime(time.time() + SUITE_TIME))
        rc = run(["ctest", "--output-on-failure", "-j", str(self.jobs), "-E", EXCLUDED_TESTS, "--stop-time", stop],
                 self.build, log, left, env=self.env)
        if rc is None:
            return False, None
        if rc == 0:
            return True, []
        failed = []
        if failed_log.is_file():
            failed = [line.split(":", 1)[-1].strip() for line in failed_log.read_text().splitlines() if line.strip()]
        return False, failed or ["ctest"]

    def try_fault(self, fault):
        """('caught', tests) / ('SURVIVED', []) / ('LIST ERROR', problems), and the seconds."""
        start = time.monotonic()
        problems = check_snippet(fault, self.src)
        if problems:
            return "LIST ERROR", problems, 0.0
        path = self.src / fault.file
        original = path.read_bytes()
        slug = "".join(c if c.isalnum() else "-" for c in fault.name.lower())
        log = self.log_dir / (slug[:100] + ".log")
        log.write_text(f"fault: {fault.name}\nfile: {fault.file}\n")
        try:
            # Written anew both ways (a new time), so that the build sees each change.
            path.write_bytes(original.decode("utf-8").replace(fault.find, fault.replace, 1).encode("utf-8"))
            passed, failed = self.build_and_test(log)
        finally:
            path.write_bytes(original)
        seconds = time.monotonic() - start
        if passed:
            return "SURVIVED", [], seconds
        if failed is None:
            return "caught", ["time ran out (a hang)"], seconds
        if not failed:
            return "LIST ERROR", [f"the fault does not build (see {log})"], seconds
        return "caught", failed, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--workers", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=2, help="processes per worker")
    parser.add_argument("--list", type=Path, default=ROOT / "tools" / "mutants.txt")
    parser.add_argument("--dir", type=Path, default=ROOT / "build-mutants")
    parser.add_argument("--check-list", action="store_true", help="only check that every snippet matches the tree")
    parser.add_argument("names", nargs="*", help="run only the faults whose names contain one of these")
    args = parser.parse_args()

    faults = read_list(args.list)
    if args.names:
        faults = [f for f in faults if any(n in f.name for n in args.names)]
    if not faults:
        raise SystemExit("no fault to run")
    # The list is checked against the tree before anything is built.
    errors = {f.name: check_snippet(f, ROOT) for f in faults}
    runnable = [f for f in faults if not errors[f.name]]
    width = max(len(f.name) for f in faults)
    for fault in faults:
        for problem in errors[fault.name]:
            print(f"LIST ERROR  {fault.name}  ({args.list.name}:{fault.line}): {problem}", flush=True)

    if args.check_list:
        print(f"mutants: {len(runnable)} of {len(faults)} faults match the tree")
        return 1 if len(runnable) != len(faults) else 0

    started = time.monotonic()
    files = tree_files()
    workers = [Worker(i, args.dir.resolve(), args.jobs, files) for i in range(max(1, min(args.workers, len(runnable) or 1)))]
    print(f"mutants: {len(runnable)} faults on {len(workers)} workers; preparing the copies in {args.dir}", flush=True)
    failures = [None] * len(workers)
    threads = [threading.Thread(target=lambda w=w: failures.__setitem__(w.index, w.prepare())) for w in workers]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for worker, failure in zip(workers, failures):
        if failure:
            print(f"mutants: worker {worker.index}: {failure}", flush=True)
    if any(failures):
        return 1
    print(f"mutants: the tree as it is passes ({time.monotonic() - started:.0f} s to prepare)", flush=True)

    jobs = queue.Queue()
    for fault in runnable:
        jobs.put(fault)
    results = {}
    lock = threading.Lock()

    def work(worker):
        while True:
            try:
                fault = jobs.get_nowait()
            except queue.Empty:
                return
            verdict, detail, seconds = worker.try_fault(fault)
            with lock:
                results[fault.name] = verdict
                by = f"by {', '.join(detail)}" if verdict == "caught" else "; ".join(detail)
                print(f"{verdict:<10}  {fault.name:<{width}}  {by}  ({seconds:.0f} s)", flush=True)

    threads = [threading.Thread(target=work, args=(w,)) for w in workers]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    survived = [n for n, v in results.items() if v == "SURVIVED"]
    listed = [n for n, p in errors.items() if p] + [n for n, v in results.items() if v == "LIST ERROR"]
    caught = [n for n, v in results.items() if v == "caught"]
    print(f"mutants: {len(caught)} caught, {len(survived)} survived, {len(listed)} list errors, "
          f"in {time.monotonic() - started:.0f} s", flush=True)
    return 1 if survived or listed else 0


if __name__ == "__main__":
    sys.exit(main())
