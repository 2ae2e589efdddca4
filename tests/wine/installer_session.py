"""Helpers for the Wine tests that run the installer: its own folder with a log
folder, the window found by its title, real clicks, its log, the exit question,
and the development server with its record of usage reports."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TITLE = "QIRA 助手安装程序"
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")


def wait_for(predicate, seconds=30, step=0.2):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def visible_installer_windows():
    return [w for w in xdotool("search", "--onlyvisible", "--name", TITLE).split() if w]


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def layout(layoutdump, skin, window_file, *selections):
    out = subprocess.run([layoutdump, "--package", skin, window_file, *selections],
                         check=True, capture_output=True, text=True).stdout
    return {c["name"]: c for c in json.loads(out)["controls"]}


def wine_env():
    """The environment of scripts/wine-env.sh, for starting wine directly."""
    out = subprocess.run(["bash", "-c", f". '{ROOT}/scripts/wine-env.sh'; env -0"],
                         capture_output=True, check=True).stdout.decode()
    return dict(item.split("=", 1) for item in out.split("\0") if "=" in item)


def warm_wine():
    """Prepares the prefix and starts Wine's background processes once (what
    wine-run.sh does before each program), so that later starts are quick."""
    subprocess.run([WINE_RUN, "cmd", "/c", "exit"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


class Installer:
    """One copy of the installer in a folder of its own (with a log folder)."""

    def __init__(self, exe, start=True, name="QIRASetup.exe", env=None):
        self.dir = tempfile.mkdtemp(prefix="qira-inst-")
        os.makedirs(os.path.join(self.dir, "log"))
        self.exe = os.path.join(self.dir, name)
        shutil.copy(exe, self.exe)
        self.log_path = os.path.join(self.dir, "log", name + ".log")
        self.env = env
        self.proc = None
        self.window = None
        if start:
            self.start()

    def start(self):
        """Starts the program; with `env` (wine_env()) wine is started directly."""
        command = ["wine", self.exe] if self.env else [WINE_RUN, self.exe]
        self.proc = subprocess.Popen(command, cwd=self.dir, env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_window(self, seconds=60):
        self.window = wait_for(lambda: (visible_installer_windows() or [None])[0], seconds)
        return self.window

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8-sig", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_log(self, text, count=1, seconds=30):
        return wait_for(lambda: self.log().count(text) >= count, seconds)

    def wait_exit(self, seconds=60):
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def origin(self):
        geo = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", self.window).split())
        return int(geo["X"]), int(geo["Y"])

    def click(self, point, offset=(0, 0)):
        x0, y0 = self.origin()
        xdotool("mousemove", str(x0 + offset[0] + point[0]), str(y0 + offset[1] + point[1]))
        time.sleep(0.2)
        xdotool("click", "1")
        time.sleep(0.3)

    @staticmethod
    def box():
        """The message box's window: visible, untitled, 333 x 203."""
        for w in xdotool("search", "--onlyvisible", "--name", "").split():
            if "333x203" in xdotool("getwindowgeometry", w) and not xdotool("getwindowname", w):
                return w
        return None

    def close_through_question(self, close_button, box_confirm):
        """Clicks "btn_close" (its centre in the window), then "确认" (its centre
        in the box); returns the exit code, None when the program stays."""
        for _ in range(3):  # a click Wine drops (busy prefix) is tried again
            self.click(close_button)
            if wait_for(self.box, 10):
                break
        time.sleep(0.5)
        box_offset = ((819 - 333) // 2, (574 - 203) // 2)
        for _ in range(3):
            self.click(box_confirm, box_offset)
            if wait_for(lambda: self.proc.poll() is not None or not self.box(), 5):
                break
        return self.wait_exit(30)

    def close_with_keys(self):
        """Alt+F4, then Escape on the exit question (which lets the close go on)."""
        for _ in range(3):
            xdotool("windowfocus", self.window)
            xdotool("key", "alt+F4")
            if wait_for(self.box, 10):
                break
        time.sleep(0.5)
        xdotool("key", "Escape")
        return self.wait_exit(30)

    def cleanup(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class DevServer:
    """The development server on `port`, its output in `log_path`."""

    def __init__(self, binary, port, log_path, catalog=None, faults=()):
        self.port = port
        self.log_path = log_path
        args = [binary, "--port", str(port)]
        if catalog:
            args += ["--catalog", catalog]
        for fault in faults:
            args += ["--fault", fault]
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: "listening" in self.output(), 10, 0.05)

    def output(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def reports(self):
        """The usage reports received so far, decoded by the server."""
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/devserver/reports", timeout=10) as r:
            return json.loads(r.read())

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.log.close()
