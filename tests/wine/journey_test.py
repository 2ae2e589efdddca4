#!/usr/bin/python3
"""The whole journey under Wine, with real clicks, against the development
server and the sample package: check page, version page, options page (the
start-menu box unticked), download, the sample installer, the launch panel and
"立即体验"; a program name with a channel and "-k"; a failing installer and the
second run that reuses its files; Alt+F4 while the installer runs. Saves a
screenshot of the installing, launch, product and failed states.

usage: journey_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP CATALOG SCREENSHOT_DIR
CATALOG is the catalogue the Windows build assembles (with the sample package).
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

EXE, DEVSERVER, LAYOUTDUMP, SKIN, CATALOG, SHOTS = sys.argv[1:7]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TITLE = "QIRA 助手安装程序"
PRODUCT_TITLE = "^QIRA 助手$"
PORT = int(os.environ.get("QIRA_DEV_PORT", "18080"))
PREFIX = os.environ.get("WINEPREFIX", os.path.join(ROOT, "build", "wineprefix"))
os.makedirs(SHOTS, exist_ok=True)
results = []


def check(name, ok, detail=""):
    results.append(bool(ok))
    print(("ok   " if ok else "FAIL ") + name + ("" if ok or not detail else f"  ({detail})"), flush=True)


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


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                         capture_output=True, text=True).stdout.strip()
    return out


def layout(*steps, size=None):
    cmd = [LAYOUTDUMP, "--package", SKIN] + (["--size", size] if size else []) + ["Xml\\inst\\wnd.xml", *steps]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return {c["name"]: c for c in json.loads(out)["controls"]}


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def unix_path(windows_path):
    """A path of the Wine prefix's C: drive (or Z:, the Unix root) on this side."""
    drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/").lstrip("/")
    if drive == "z":
        return "/" + rest
    return os.path.join(PREFIX, f"drive_{drive}", rest)


def read_record(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    record = {}
    for line in lines:
        key, _, value = line.partition("=")
        record.setdefault(key, []).append(value)
    return record


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


class Catalogue:
    """A copy of the built catalogue offering one variant (so it is the one
    selected), optionally with a behaviour file for the sample installer."""

    def __init__(self, variant, behaviour=None):
        self.dir = tempfile.mkdtemp(prefix="qira-journey-catalog-")
        shutil.rmtree(self.dir)
        shutil.copytree(CATALOG, self.dir)
        with open(os.path.join(self.dir, "requires.json"), encoding="utf-8") as f:
            requires = json.load(f)
        requires["requires"] = [v for v in requires["requires"] if v["download_config"].endswith("/" + variant)]
        with open(os.path.join(self.dir, "requires.json"), "w", encoding="utf-8") as f:
            json.dump(requires, f, ensure_ascii=False)
        config_path = os.path.join(self.dir, "config", variant + ".json")
        with open(config_path, encoding="utf-8") as f:
            self.config = json.load(f)
        if behaviour is not None:
            with open(os.path.join(self.dir, "files", "journey_behaviour.txt"), "w") as f:
                f.write(behaviour)
            deps = [d for d in self.config["app"].get("deps", []) if d["name"] != "sample_setup.txt"]
            deps.append({"name": "sample_setup.txt", "url": "{{base}}/files/journey_behaviour.txt",
                         "size": len(behaviour), "md5": hashlib.md5(behaviour.encode()).hexdigest()})
            self.config["app"]["deps"] = deps
            with open(config_path, "w", encoding="utf-8") as f:
                json.dump(self.config, f, ensure_ascii=False)
        self.log = os.path.join(SHOTS, f"devserver-{variant}.log")
        self.server = subprocess.Popen([DEVSERVER, "--port", str(PORT), "--catalog", self.dir],
                                       stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        wait_for(lambda: "GET" in self.requests() or self.server.poll() is not None or
                 subprocess.run(["curl", "-sf", "-o", "/dev/null",
                                 f"http://127.0.0.1:{PORT}/api/int_qira_requires"]).returncode == 0, 10)
        self.mark = len(self.requests())  # the probe above is not the installer's

    def requests(self):
        try:
            with open(self.log) as f:
                return f.read()
        except OSError:
            return ""

    def file_requests(self, since=0):
        return [line for line in self.requests()[since:].splitlines() if line.startswith("GET /files/")]

    def package_urls(self):
        """The served names (under /files/) of the package's files."""
        app = self.config["app"]
        return [f["url"].rsplit("/", 1)[1] for f in [app["installer"]] + app.get("deps", [])]

    def package_names(self):
        app = self.config["app"]
        return [app["installer"]["name"]] + [d["name"] for d in app.get("deps", [])]

    def close(self):
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class Installer:
    def __init__(self, name="QIRASetup.exe", args=()):
        self.dir = tempfile.mkdtemp(prefix="qira-journey-")
        os.makedirs(os.path.join(self.dir, "log"))
        shutil.copy(EXE, os.path.join(self.dir, name))
        self.log_path = os.path.join(self.dir, "log", name + ".log")
        self.proc = subprocess.Popen([os.path.join(ROOT, "scripts", "wine-run.sh"),
                                      os.path.join(self.dir, name), *args],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", TITLE).split("\n")[0])
        self.x = self.y = 0

    def locate(self):
        geo = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", self.window).split())
        self.x, self.y = int(geo["X"]), int(geo["Y"])

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8-sig", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_log(self, text, seconds=30, count=1):
        return wait_for(lambda: self.log().count(text) >= count, seconds)

    def click(self, point, offset=(0, 0)):
        self.locate()
        xdotool("mousemove", str(self.x + offset[0] + point[0]), str(self.y + offset[1] + point[1]))
        time.sleep(0.2)
        xdotool("click", "1")
        time.sleep(0.4)

    def command_line(self):
        m = re.search(r"run installer: (.*?)\r?\n", self.log())
        return m.group(1) if m else None

    def box(self):
        for w in xdotool("search", "--onlyvisible", "--name", "").split():
            if "333x203" in xdotool("getwindowgeometry", w) and not xdotool("getwindowname", w):
                return w
        return None

    def wait_exit(self, seconds=30):
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def close_through_question(self, page_layout):
        for _ in range(3):
            self.click(centre(page_layout["btn_close"]["rect"]))
            if wait_for(self.box, 10):
                break
        box = json.loads(subprocess.run([LAYOUTDUMP, "--package", SKIN, "xml\\msgbox.xml", "+btn0"],
                                        check=True, capture_output=True, text=True).stdout)
        btn0 = next(c for c in box["controls"] if c["name"] == "btn0")
        for _ in range(3):
            self.click(centre(btn0["rect"]), ((819 - 333) // 2, (574 - 203) // 2))
            if wait_for(lambda: self.proc.poll() is not None or not self.box(), 5):
                break
        return self.wait_exit()

    def cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def install_folder(inst):
    m = re.search(r" p=(\"[^\"]*\"|\S+) u=", inst.command_line() or "")
    return m.group(1).strip('"') if m else None


def remove_install(windows_path):
    if windows_path:
        for p in (windows_path, windows_path + "_tmp"):
            shutil.rmtree(unix_path(p), ignore_errors=True)


def remove_default_installs():
    for p in ("C:\\QIRA", "Z:\\QIRA"):
        remove_install(p)


def close_product():
    window = xdotool("search", "--onlyvisible", "--name", PRODUCT_TITLE).split("\n")[0]
    if window:
        xdotool("windowfocus", window)
        xdotool("key", "--window", window, "alt+F4")
        wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", PRODUCT_TITLE), 10)


def through_the_pages(inst, untick_start_menu=True):
    """Version page, options page (custom panel, start-menu box), "立即安装"."""
    if not inst.wait_log("check result 6", 60):
        return False
    time.sleep(1.0)
    inst.click(centre(layout("tab_main=1")["btn_go_step1"]["rect"]))
    time.sleep(1.5)
    options = layout("tab_main=2")
    if untick_start_menu:
        inst.click(centre(options["chk_custom_install"]["rect"]))
        time.sleep(1.0)
        expanded = layout("tab_main=2", "+vl_custom_install", size="819,698")
        inst.click(centre(expanded["chk_startmenu_shortcut"]["rect"]))
        inst.click(centre(expanded["btn_go_step2"]["rect"]))
    else:
        inst.click(centre(options["btn_go_step2"]["rect"]))
    return True


def scenario_journey():
    """Several deps, f=5, the launch; the temporary folder is gone at the end."""
    remove_default_installs()
    catalogue = Catalogue("pro", behaviour="delay_ms=4000\n")
    inst = Installer()
    folder = None
    try:
        check("journey: version page reached", through_the_pages(inst), inst.log()[-800:])
        check("journey: the installer runs", inst.wait_log("run installer: ", 180), inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.0)
        screenshot("journey_installing.png")
        for url in catalogue.package_urls():
            check(f"journey: {url} downloaded", f"GET /files/{url}" in catalogue.requests())
        check("journey: the installer ended with 0", inst.wait_log("installer ended, exit code 0", 30), inst.log()[-800:])
        time.sleep(1.5)
        screenshot("journey_launch.png")
        record = read_record(os.path.join(unix_path(folder), "setup_record.txt")) if folder else None
        check("journey: the sample installer wrote its record", record is not None, folder)
        if record:
            check("journey: record p= is the install folder", record.get("p") == [folder], record.get("p"))
            check("journey: record u=1110", record.get("u") == ["1110"], record.get("u"))
            check("journey: record f=5 (start-menu box unticked)", record.get("f") == ["5"], record.get("f"))
            check("journey: record command line is the one run", record.get("command_line") == [inst.command_line()],
                  (record.get("command_line"), inst.command_line()))
            check("journey: desktop shortcut made, start-menu one not",
                  "desktop_shortcut" in record and "startmenu_shortcut" not in record and "autostart" in record, record)
            for dep in catalogue.config["app"].get("deps", []):
                if dep["name"] == "sample_setup.txt":
                    continue
                installed = os.path.join(unix_path(folder), dep["name"])
                served = os.path.join(catalogue.dir, "files", dep["url"].rsplit("/", 1)[1])
                check(f"journey: {dep['name']} verified and installed",
                      os.path.exists(installed) and (not os.path.exists(served) or md5(installed) == md5(served)))
        launch = layout("tab_main=3", "tab_bottom=2")
        for _ in range(3):
            inst.click(centre(launch["btn_launch"]["rect"]))
            if wait_for(lambda: inst.proc.poll() is not None, 5):
                break
        code = inst.wait_exit()
        check("journey: 立即体验 closes the installer with code 0", code == 0, f"code {code}")
        product = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", PRODUCT_TITLE), 30)
        check("journey: the product's window opens", bool(product))
        time.sleep(1.0)
        screenshot("journey_product.png")
        started = read_record(os.path.join(unix_path(folder), "product_record.txt")) if folder else None
        check("journey: the product got the configured args",
              started and catalogue.config["app"]["args"] in started.get("command_line", [""])[0], started)
        check("journey: the product runs in the install folder",
              started and [s.lower().rstrip("\\") for s in started.get("working_folder", [])] == [folder.lower()], started)
        check("journey: the temporary folder is gone", folder and not os.path.exists(unix_path(folder + "_tmp")))
    finally:
        close_product()
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_channel_and_keep():
    """QIRASetup_b12348.exe -k: u=1234, every option (f=7), the files stay."""
    remove_default_installs()
    catalogue = Catalogue("standard", behaviour="delay_ms=500\n")
    inst = Installer("QIRASetup_b12348.exe", ["-k"])
    folder = None
    try:
        check("channel: pages", through_the_pages(inst, untick_start_menu=False), inst.log()[-800:])
        check("channel: the installer ended with 0", inst.wait_log("installer ended, exit code 0", 180), inst.log()[-800:])
        folder = install_folder(inst)
        record = read_record(os.path.join(unix_path(folder), "setup_record.txt")) if folder else {}
        check("channel: u=1234 from the program's name", record and record.get("u") == ["1234"], record)
        check("channel: f=7 with every box", record and record.get("f") == ["7"], record)
        time.sleep(1.0)
        kept = [n for n in catalogue.package_names() if os.path.exists(os.path.join(unix_path(folder + "_tmp"), n))]
        check("channel: -k keeps every downloaded file", kept == catalogue.package_names(), kept)
        # On the launch panel btn_close closes without a question.
        inst.click(centre(layout("tab_main=3", "tab_bottom=2")["btn_close"]["rect"]))
        code = inst.wait_exit()
        check("channel: btn_close on the launch panel closes at once", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_failed_then_reuse():
    """The 1603 variant: "安装失败", red bar, files kept; a second run reuses them."""
    remove_default_installs()
    catalogue = Catalogue("faildemo")
    inst = Installer()
    folder = None
    try:
        check("1603: pages", through_the_pages(inst, untick_start_menu=False), inst.log()[-800:])
        check("1603: logged", inst.wait_log("Installer exitcode:1603", 180), inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.5)
        shot = screenshot("journey_failed.png")
        inst.locate()
        bar = layout("tab_main=3", "tab_bottom=1")["seq_inst"]["rect"]
        colour = pixel(shot, inst.x + bar[0] + 200, inst.y + (bar[1] + bar[3]) // 2)
        check("1603: the bar is solid red", colour.replace(" ", "") in ("srgb(233,5,5)", "srgba(233,5,5,1)"), colour)
        kept = [n for n in catalogue.package_names() if os.path.exists(os.path.join(unix_path(folder + "_tmp"), n))]
        check("1603: the downloaded files stay", kept == catalogue.package_names(), kept)
        code = inst.close_through_question(layout("tab_main=3", "tab_bottom=1"))
        check("1603: closed through the exit question", code == 0, f"code {code}")

        mark = len(catalogue.requests())
        second = Installer()
        try:
            check("1603 again: pages", through_the_pages(second, untick_start_menu=False), second.log()[-800:])
            check("1603 again: the installer stage is reached", second.wait_log("run installer: ", 120),
                  second.log()[-800:])
            check("1603 again: no package file requested", catalogue.file_requests(mark) == [],
                  catalogue.file_requests(mark))
            second.wait_log("Installer exitcode:1603", 30)
            second.close_through_question(layout("tab_main=3", "tab_bottom=1"))
        finally:
            second.cleanup()
    finally:
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_alt_f4_while_installing():
    """Alt+F4 while the sample installer runs: no question; the window goes."""
    remove_default_installs()
    catalogue = Catalogue("standard", behaviour="delay_ms=8000\n")
    inst = Installer()
    folder = None
    try:
        check("alt+f4: pages", through_the_pages(inst, untick_start_menu=False), inst.log()[-800:])
        check("alt+f4: the installer runs", inst.wait_log("run installer: ", 180), inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.0)
        inst.locate()
        xdotool("mousemove", str(inst.x + 400), str(inst.y + 100))
        xdotool("windowfocus", inst.window)
        xdotool("key", "--window", inst.window, "alt+F4")
        question = wait_for(inst.box, 3)
        check("alt+f4: no exit question", not question)
        gone = wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", TITLE), 20)
        check("alt+f4: the window goes", bool(gone))
        code = inst.wait_exit(30)
        check("alt+f4: the installer ends with code 0 after the package installer", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


compositor = subprocess.Popen(["xcompmgr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) \
    if shutil.which("xcompmgr") else None
time.sleep(0.5)
for scenario in (scenario_journey, scenario_channel_and_keep, scenario_failed_then_reuse,
                 scenario_alt_f4_while_installing):
    try:
        scenario()
    except Exception as e:  # a broken scenario fails, the others still run
        check(scenario.__name__, False, repr(e))
if compositor:
    compositor.terminate()
    compositor.wait()
failed = results.count(False)
print(f"{len(results) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
