"""What the Wine end-to-end tests share: the installer started from its own
folder under Wine, its log, real clicks with xdotool, the skin's layout from
the layout dump, screenshots, and the development server.

A test script calls init(sys.argv) (EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR)
first, then uses check() for its results and finish() for its exit status.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TITLE = "QIRA 助手安装程序"
PORT = int(os.environ.get("QIRA_DEV_PORT", "18080"))  # the build's requirements host
EXE = DEVSERVER = LAYOUTDUMP = SKIN = SHOTS = None
results = []


def init(argv):
    """Takes EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR from argv[1:6]."""
    global EXE, DEVSERVER, LAYOUTDUMP, SKIN, SHOTS
    EXE, DEVSERVER, LAYOUTDUMP, SKIN, SHOTS = argv[1:6]
    os.makedirs(SHOTS, exist_ok=True)


def run_scenarios(*scenarios):
    """Runs each scenario under a compositing manager (without one Xvfb shows
    the layered windows' translucent shadows as near black); a broken scenario
    fails and the others still run. Exits with the status of the whole run.
    QIRA_SCENARIOS (comma-separated parts of names) runs only those it names,
    for a developer's run of one scenario."""
    only = [part for part in os.environ.get("QIRA_SCENARIOS", "").split(",") if part]
    if only:
        scenarios = [s for s in scenarios if any(part in s.__name__ for part in only)]
    compositor = subprocess.Popen(["xcompmgr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) \
        if shutil.which("xcompmgr") else None
    time.sleep(0.5)
    for scenario in scenarios:
        try:
            scenario()
        except Exception as e:
            check(scenario.__name__, False, repr(e))
    if compositor:
        compositor.terminate()
        compositor.wait()
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


def check(name, ok, detail=""):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name + ("" if ok or not detail else f"  ({detail})"), flush=True)
    return ok


def layout(window_file, *selections):
    out = subprocess.run([LAYOUTDUMP, "--package", SKIN, window_file, *selections],
                         check=True, capture_output=True, text=True).stdout
    return {c["name"]: c for c in json.loads(out)["controls"]}


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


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


def screenshot(name):
    path = os.path.join(SHOTS, name)
    subprocess.run(["import", "-window", "root", path], check=True, capture_output=True)
    return path


def distinct_colours(path, x, y, w, h):
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-format", "%k", "info:"],
                         capture_output=True, text=True).stdout.strip()
    return int(out or 0)


class Installer:
    def __init__(self, name="QIRASetup.exe", args=(), env=None, prepare=None, stderr=None, lang="zh-CN",
                 title=TITLE):
        """The program copied as `name` into a fresh folder, started with `args`
        and "/lang=`lang`" (this prefix's own language, English, with None); its
        window is found by `title`.
        With `env` (variables added to this environment), `prepare` (called with
        the folder before the start) or `stderr` (a file for Wine's output), it
        starts with its own folder as the current folder, as Explorer starts it."""
        self.dir = tempfile.mkdtemp(prefix="qira-flow-")
        os.makedirs(os.path.join(self.dir, "log"))
        shutil.copy(EXE, os.path.join(self.dir, name))
        self.log_path = os.path.join(self.dir, "log", name + ".log")
        own_folder = env is not None or prepare is not None or stderr is not None
        if prepare:
            prepare(self.dir)
        if lang:
            args = (*args, "/lang=" + lang)
        self.proc = subprocess.Popen([os.path.join(ROOT, "scripts", "wine-run.sh"),
                                      os.path.join(self.dir, name), *args],
                                     stdout=subprocess.DEVNULL, stderr=stderr or subprocess.DEVNULL,
                                     env={**os.environ, **env} if env else None,
                                     cwd=self.dir if own_folder else None)
        self.window = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", title).split("\n")[0])
        self.x = self.y = 0

    def locate(self):
        """The window's current top-left corner (it is centred after creation)."""
        geo = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", self.window).split())
        self.x, self.y = int(geo["X"]), int(geo["Y"])

    def size(self):
        """The window's (width, height), or None when it is gone."""
        geo = xdotool("getwindowgeometry", self.window)
        m = re.search(r"Geometry: (\d+)x(\d+)", geo)
        return (int(m.group(1)), int(m.group(2))) if m else None

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8-sig", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_log(self, text, count=1, seconds=30):
        return wait_for(lambda: self.log().count(text) >= count, seconds)

    def click(self, point, offset=(0, 0)):
        self.locate()
        x, y = self.x + offset[0] + point[0], self.y + offset[1] + point[1]
        xdotool("mousemove", str(x), str(y))
        time.sleep(0.2)
        xdotool("click", "1")
        time.sleep(0.3)

    def box(self):
        """The message box's window: visible, untitled, 333 x 203."""
        for w in xdotool("search", "--onlyvisible", "--name", "").split():
            geo = xdotool("getwindowgeometry", w)
            if "333x203" in geo and not xdotool("getwindowname", w):
                return w
        return None

    def close_through_question(self, page_layout, shot_name=None):
        """btn_close, then "确认" on the exit question; returns the exit code."""
        for _ in range(3):  # a click Wine drops (busy prefix) is tried again
            self.click(centre(page_layout["btn_close"]["rect"]))
            if wait_for(self.box, 10):
                break
        time.sleep(0.5)
        shot = screenshot(shot_name) if shot_name else None
        # The box's labels and buttons as its initialisation shows them.
        box = layout("xml\\msgbox.xml", "+lbl_caption", "+lbl_text", "+btn0", "+btn1")
        width, height = self.size() or (819, 574)
        box_offset = ((width - 333) // 2, (height - 203) // 2)  # centred on the window
        for _ in range(3):
            self.click(centre(box["btn0"]["rect"]), box_offset)
            if wait_for(lambda: self.proc.poll() is not None or not self.box(), 5):
                break
        try:
            code = self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            code = None
        return code, shot

    def cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def devserver(catalog):
    log = open(os.path.join(SHOTS, "devserver.log"), "w")
    proc = subprocess.Popen([DEVSERVER, "--port", str(PORT), "--catalog", catalog], stdout=log,
                            stderr=subprocess.STDOUT)
    time.sleep(0.5)
    return proc


def requests_seen(path):
    with open(os.path.join(SHOTS, "devserver.log")) as f:
        return f.read().count(path)


