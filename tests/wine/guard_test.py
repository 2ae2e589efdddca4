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
import qira_wine  # noqa: E402
from qira_wine import ROOT, TITLE, check, wait_for, xdotool  # noqa: E402

EXE, STUB = sys.argv[1:3]
REFUSED = re.compile(r"^\S+ \S+ WARN  \[\d+\] \[wWinMain@\d+\] App instance exist$", re.M)  # text mode reads CR LF as LF
# Generous limits: twenty Wine processes start at once on a small, busy machine.
START_SECONDS = 240


def wine_env():
    """The environment of scripts/wine-env.sh, for starting wine directly."""
    out = subprocess.run(["bash", "-c", f". '{ROOT}/scripts/wine-env.sh'; env -0"],
                         capture_output=True, check=True).stdout.decode()
    return dict(item.split("=", 1) for item in out.split("\0") if "=" in item)


def warm_wine():
    """Prepares the prefix and starts Wine's background processes once (what
    wine-run.sh does before each program), so that the starts below are quick
    and can be made with wine directly, all at the same moment."""
    subprocess.run([os.path.join(ROOT, "scripts", "wine-run.sh"), "cmd", "/c", "exit"],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def visible_installer_windows():
    return [w for w in xdotool("search", "--onlyvisible", "--name", TITLE).split() if w]


class Installer:
    """One copy of the installer in a folder of its own, with a log folder."""

    def __init__(self, env, start=True):
        self.env = env
        self.dir = tempfile.mkdtemp(prefix="qira-guard-")
        os.makedirs(os.path.join(self.dir, "log"))
        self.exe = os.path.join(self.dir, "QIRASetup.exe")
        shutil.copy(EXE, self.exe)
        self.log_path = os.path.join(self.dir, "log", "QIRASetup.exe.log")
        self.proc = None
        self.window = None
        if start:
            self.start()

    def start(self):
        self.proc = subprocess.Popen(["wine", self.exe, "/lang=zh-CN"], cwd=self.dir, env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8-sig", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_window(self, seconds):
        self.window = wait_for(lambda: (visible_installer_windows() or [None])[0], seconds)
        return self.window

    def wait_exit(self, seconds):
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    @staticmethod
    def box():
        """The message box's window: visible, untitled, 333 x 203."""
        for w in xdotool("search", "--onlyvisible", "--name", "").split():
            if "333x203" in xdotool("getwindowgeometry", w) and not xdotool("getwindowname", w):
                return w
        return None

    def close_with_keys(self):
        """Alt+F4, then Escape on the exit question (which lets the close go on)."""
        for _ in range(3):  # keys Wine drops (busy prefix) are sent again
            xdotool("windowfocus", self.window)
            xdotool("key", "alt+F4")
            if wait_for(self.box, 10):
                break
        time.sleep(0.5)
        for _ in range(3):
            xdotool("key", "Escape")
            if wait_for(lambda: self.proc.poll() is not None or not self.box(), 10):
                break
        return self.wait_exit(60)

    def cleanup(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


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
    first = Installer(env)
    second = None
    try:
        check("second start: the first installer shows its window", bool(first.wait_window(START_SECONDS)))
        second = Installer(env)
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
        inst = Installer(env)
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
    starts = [Installer(env, start=False) for _ in range(20)]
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
        again = Installer(env)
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
    failed = qira_wine.results.count(False)
    print(f"{len(qira_wine.results) - failed} passed, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
