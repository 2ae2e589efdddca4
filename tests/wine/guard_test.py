#!/usr/bin/python3
"""The single-instance guard of the installer under Wine.

- A second start while the first installer runs logs "App instance exist" at
  WARN from wWinMain, exits with code 0 and shows no window.
- With a hidden window of the product's class "QIRAMainWndCls" open while
  another process holds the guard, a start shows that window and brings it
  forward, then exits with code 0.
- Twenty starts at the same moment, each from its own folder, leave exactly one
  installer running and nineteen logs with "App instance exist".
- After the running installer has exited, a new start runs.

usage: guard_test.py EXE PRODUCT_WINDOW_STUB
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from installer_session import (Installer, visible_installer_windows, wait_for, warm_wine,  # noqa: E402
                               wine_env)

EXE, STUB = sys.argv[1:3]
results = []
REFUSED = re.compile(r"^\S+ \S+ WARN  \[\d+\] \[wWinMain@\d+\] App instance exist$", re.M)  # text mode reads CR LF as LF
# Generous limits: twenty Wine processes start at once on a small, busy machine.
START_SECONDS = 240


def check(name, ok, detail=""):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name + ("" if ok or not detail else f"  ({detail})"), flush=True)


def refused(inst):
    return bool(REFUSED.search(inst.log()))


class ProductWindow:
    """The stand-in product: a hidden "QIRAMainWndCls" window in its own folder."""

    def __init__(self, env, hold_guard):
        self.dir = tempfile.mkdtemp(prefix="qira-product-")
        exe = os.path.join(self.dir, "product.exe")
        shutil.copy(STUB, exe)
        self.proc = subprocess.Popen(["wine", exe] + (["--hold"] if hold_guard else []), cwd=self.dir,
                                     env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def status(self):
        try:
            with open(os.path.join(self.dir, "status.txt")) as f:
                return f.read().split()
        except OSError:
            return []

    def close(self):
        open(os.path.join(self.dir, "quit"), "w").close()
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def scenario_second_start(env):
    first = Installer(EXE, env=env)
    second = None
    try:
        check("second start: the first installer shows its window", bool(first.wait_window(START_SECONDS)))
        second = Installer(EXE, env=env)
        code = second.wait_exit(START_SECONDS)
        check("second start: exits with code 0", code == 0, f"code {code}")
        check("second start: logs App instance exist at WARN from wWinMain", refused(second),
              second.log()[-300:])
        check("second start: runs nothing else", "check result" not in second.log(), second.log()[-300:])
        check("second start: no second window", len(visible_installer_windows()) == 1,
              str(visible_installer_windows()))
        check("second start: the first installer is not refused and runs on",
              not refused(first) and first.proc.poll() is None)
        code = first.close_with_keys()
        check("second start: the first installer closes with code 0", code == 0, f"code {code}")
    finally:
        first.cleanup()
        if second:
            second.cleanup()


def scenario_product_window(env):
    product = ProductWindow(env, hold_guard=True)
    inst = None
    try:
        check("product window: the stand-in is ready, hidden",
              bool(wait_for(lambda: "ready" in product.status(), START_SECONDS)) and
              "shown" not in product.status(), str(product.status()))
        inst = Installer(EXE, env=env)
        code = inst.wait_exit(START_SECONDS)
        check("product window: the start exits with code 0", code == 0, f"code {code}")
        check("product window: logs App instance exist", refused(inst), inst.log()[-300:])
        check("product window: the hidden window is shown",
              bool(wait_for(lambda: "shown" in product.status(), 10)), str(product.status()))
        check("product window: and brought forward",
              bool(wait_for(lambda: "foreground" in product.status(), 10)), str(product.status()))
        check("product window: no installer window", not visible_installer_windows())
    finally:
        product.close()
        if inst:
            inst.cleanup()


def scenario_twenty_at_once(env):
    starts = [Installer(EXE, start=False, env=env) for _ in range(20)]
    try:
        for inst in starts:  # as close together as processes can be started
            inst.start()
        # Every refused start ends by itself; the one that runs stays.
        deadline = time.time() + START_SECONDS
        while time.time() < deadline and sum(i.proc.poll() is None for i in starts) > 1:
            time.sleep(0.5)
        running = [i for i in starts if i.proc.poll() is None]
        ended = [i for i in starts if i.proc.poll() is not None]
        check("twenty at once: exactly one installer keeps running", len(running) == 1,
              f"{len(running)} running")
        check("twenty at once: nineteen exit with code 0", len(ended) == 19 and
              all(i.proc.returncode == 0 for i in ended), str([i.proc.returncode for i in ended]))
        check("twenty at once: nineteen logs with App instance exist",
              sum(refused(i) for i in starts) == 19, str([refused(i) for i in starts]))
        if len(running) != 1:
            return
        winner = running[0]
        check("twenty at once: the one running is not refused", not refused(winner), winner.log()[-300:])
        check("twenty at once: it shows its window", bool(winner.wait_window(START_SECONDS)))
        check("twenty at once: one installer window", len(visible_installer_windows()) == 1,
              str(visible_installer_windows()))
        code = winner.close_with_keys()
        check("twenty at once: it closes with code 0", code == 0, f"code {code}")

        # The guard has gone with it: a new start runs.
        again = Installer(EXE, env=env)
        starts.append(again)
        check("after the first has exited: a new start shows its window",
              bool(again.wait_window(START_SECONDS)))
        check("after the first has exited: it is not refused", not refused(again), again.log()[-300:])
        code = again.close_with_keys()
        check("after the first has exited: it closes with code 0", code == 0, f"code {code}")
    finally:
        for inst in starts:
            inst.cleanup()


def main():
    warm_wine()
    env = wine_env()
    for scenario in (scenario_second_start, scenario_product_window, scenario_twenty_at_once):
        try:
            scenario(env)
        except Exception as e:  # a broken scenario fails, the others still run
            check(scenario.__name__, False, repr(e))
        # No installer of a scenario may outlive it and hold the guard.
        wait_for(lambda: not visible_installer_windows(), 30)
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
