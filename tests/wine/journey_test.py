#!/usr/bin/python3
"""The whole journey under Wine, with real clicks, against the development
server and the sample package: check page, version page, options page (the
start-menu box unticked), download, the sample installer, the launch panel and
"立即体验"; a program name with a channel and "-k"; a failing installer and the
second run that reuses its files; a temporary folder someone else made, left
alone for a fresh one; Alt+F4 while the installer runs; the journey in
English (the prefix's language) and in Traditional Chinese. Saves screenshots
of the installing, launch, product and failed states, and of every page in
each language.

usage: journey_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR CATALOG
CATALOG is the catalogue the Windows build assembles (with the sample package).
Imported with the same first arguments, it lends its helpers to other scripts.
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
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qira_wine as q  # noqa: E402

q.init(sys.argv)
CATALOG = sys.argv[6]
PRODUCT_TITLE = "^QIRA 助手$"
PREFIX = os.environ.get("WINEPREFIX", os.path.join(q.ROOT, "build", "wineprefix"))
WND = "Xml\\inst\\wnd.xml"
check = q.check


def layout(*steps, size=None):
    cmd = [q.LAYOUTDUMP, "--package", q.SKIN] + (["--size", size] if size else []) + [WND, *steps]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return {c["name"]: c for c in json.loads(out)["controls"]}


def pixel(path, x, y):
    return subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                          capture_output=True, text=True).stdout.strip()


def unix_path(windows_path):
    """A path on the Wine prefix's drives as this side sees it (Z: is the root)."""
    drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/").lstrip("/")
    return "/" + rest if drive == "z" else os.path.join(PREFIX, f"drive_{drive}", rest)


def read_record(path):
    """A record of the sample programs: {key: [values]}, None when absent."""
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
    """A copy of the built catalogue that offers one variant (so it is the one
    selected), with a behaviour file for the sample installer when given, served
    by the development server."""

    def __init__(self, variant, behaviour=None):
        self.dir = tempfile.mkdtemp(prefix="qira-journey-catalog-")
        shutil.rmtree(self.dir)
        shutil.copytree(CATALOG, self.dir)
        path = os.path.join(self.dir, "requires.json")
        with open(path, encoding="utf-8") as f:
            requires = json.load(f)
        requires["requires"] = [v for v in requires["requires"] if v["download_config"].endswith("/" + variant)]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(requires, f, ensure_ascii=False)
        path = os.path.join(self.dir, "config", variant + ".json")
        with open(path, encoding="utf-8") as f:
            self.config = json.load(f)
        if behaviour is not None:
            with open(os.path.join(self.dir, "files", "journey_behaviour.txt"), "w") as f:
                f.write(behaviour)
            app = self.config["app"]
            app["deps"] = [d for d in app.get("deps", []) if d["name"] != "sample_setup.txt"] + [
                {"name": "sample_setup.txt", "url": "{{base}}/files/journey_behaviour.txt",
                 "size": len(behaviour), "md5": hashlib.md5(behaviour.encode()).hexdigest()}]
            with open(path, "w", encoding="utf-8") as f:
                json.dump(self.config, f, ensure_ascii=False)
        self.server = q.devserver(self.dir)

    def reports(self):
        """The usage reports the server has received, decoded, in arrival order."""
        with urllib.request.urlopen(f"http://127.0.0.1:{q.PORT}/devserver/reports", timeout=10) as r:
            return json.loads(r.read())

    def requests(self):
        with open(os.path.join(q.SHOTS, "devserver.log")) as f:
            return f.read()

    def file_requests(self, since=0):
        return [l for l in self.requests()[since:].splitlines() if l.startswith("GET /files/")]

    def files(self):
        app = self.config["app"]
        return [app["installer"]] + app.get("deps", [])

    def close(self):
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def command_line(inst):
    m = re.search(r"run installer: (.*?)\r?\n", inst.log())
    return m.group(1) if m else None


def install_folder(inst):
    m = re.search(r" p=(\"[^\"]*\"|\S+) u=", command_line(inst) or "")
    return m.group(1).strip('"') if m else None


def remove_install(folder):
    for p in ([folder, folder + "_tmp"] if folder else []):
        shutil.rmtree(unix_path(p), ignore_errors=True)


def click_until(inst, point, predicate, seconds=5):
    """A click Wine drops on a busy prefix is tried again."""
    for _ in range(3):
        inst.click(point)
        if q.wait_for(predicate, seconds):
            return True
    return False


def through_the_pages(inst, untick_start_menu, keep_earlier=False, plant=None, shot=None):
    """Version page, options page (custom panel, start-menu box), "立即安装".
    `plant`, when given, is called with the proposed folder once it is clean;
    `shot`, a screenshot's name, saves the options page as it is confirmed."""
    if not inst.wait_log("check result 6", seconds=60):
        return False
    time.sleep(1.0)
    # The options page logs its folder and space line when it is shown.
    proposed_at = re.compile(r"install path ([A-Z]:\\\S*):")
    if not click_until(inst, q.centre(layout("tab_main=1")["btn_go_step1"]["rect"]),
                       lambda: proposed_at.search(inst.log()), 10):
        return False
    # Whatever an earlier run left in the proposed folder goes, unless this run
    # is meant to reuse it.
    if not keep_earlier:
        remove_install(proposed_at.search(inst.log()).group(1))
    if plant:
        plant(proposed_at.search(inst.log()).group(1))
    time.sleep(1.0)
    if untick_start_menu:
        inst.click(q.centre(layout("tab_main=2")["chk_custom_install"]["rect"]))
        time.sleep(1.0)
        expanded = layout("tab_main=2", "+vl_custom_install", size="819,698")
        inst.click(q.centre(expanded["chk_startmenu_shortcut"]["rect"]))
        button = expanded["btn_go_step2"]["rect"]
        if shot:
            time.sleep(0.5)
            q.screenshot(shot)
    else:
        button = layout("tab_main=2")["btn_go_step2"]["rect"]
    return click_until(inst, q.centre(button), lambda: "BeginDownload" in inst.log(), 10)


def product_window():
    return q.xdotool("search", "--onlyvisible", "--name", PRODUCT_TITLE).split("\n")[0]


def close_product():
    """Ends the product this test started (by its window's process id): keys
    sent to it could leave a modifier held for the next scenario's clicks."""
    window = product_window()
    pid = q.xdotool("getwindowpid", window) if window else ""
    if pid.isdigit():
        os.kill(int(pid), 15)
        q.wait_for(lambda: not product_window(), 10)


def scenario_journey():
    """Several deps, f=5, the launch; the temporary folder is gone at the end."""
    catalogue = Catalogue("pro", behaviour="delay_ms=4000\n")
    inst = q.Installer()
    folder = None
    try:
        check("journey: through the pages to 立即安装", through_the_pages(inst, True), inst.log()[-800:])
        check("journey: the installer runs", inst.wait_log("run installer: ", seconds=180), inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.0)
        q.screenshot("journey_installing.png")
        for f in catalogue.files():
            served = f["url"].rsplit("/", 1)[1]
            check(f"journey: {f['name']} downloaded", f"GET /files/{served}" in catalogue.requests())
        check("journey: the installer ended with 0", inst.wait_log("installer ended, exit code 0"), inst.log()[-800:])
        time.sleep(1.5)
        q.screenshot("journey_launch.png")
        record = read_record(os.path.join(unix_path(folder), "setup_record.txt")) if folder else None
        check("journey: the sample installer wrote its record", record is not None, folder)
        record = record or {}
        check("journey: p= is the install folder", record.get("p") == [folder], record.get("p"))
        check("journey: u=1110", record.get("u") == ["1110"], record.get("u"))
        check("journey: f=5 with the start-menu box unticked", record.get("f") == ["5"], record.get("f"))
        check("journey: the exact command line", record.get("command_line") == [command_line(inst)],
              (record.get("command_line"), command_line(inst)))
        check("journey: desktop shortcut and start-up entry, no start-menu shortcut",
              "desktop_shortcut" in record and "autostart" in record and "startmenu_shortcut" not in record, record)
        for f in catalogue.files():
            if f["name"] == "sample_setup.txt":
                continue
            installed = os.path.join(unix_path(folder), f["name"]) if folder else ""
            served = os.path.join(catalogue.dir, "files", f["url"].rsplit("/", 1)[1])
            same = os.path.exists(installed) and (not os.path.exists(served) or md5(installed) == md5(served))
            check(f"journey: {f['name']} verified and installed", f["name"] == catalogue.files()[0]["name"] or same)
        launch = layout("tab_main=3", "tab_bottom=2")
        click_until(inst, q.centre(launch["btn_launch"]["rect"]), lambda: inst.proc.poll() is not None)
        code = inst.proc.wait(timeout=30) if inst.proc.poll() is None else inst.proc.returncode
        check("journey: 立即体验 closes the installer with code 0", code == 0, f"code {code}")
        check("journey: the launch was logged", "product launched through" in inst.log(), inst.log()[-600:])
        check("journey: the product's window opens", bool(q.wait_for(product_window, 30)))
        time.sleep(1.0)
        q.screenshot("journey_product.png")
        started = (read_record(os.path.join(unix_path(folder), "product_record.txt")) if folder else None) or {}
        check("journey: the product got the configured args",
              catalogue.config["app"]["args"] in (started.get("command_line") or [""])[0], started)
        check("journey: the product runs in the install folder",
              [w.rstrip("\\").lower() for w in started.get("working_folder", [])] == [(folder or "").lower()], started)
        check("journey: the temporary folder is gone", folder and not os.path.exists(unix_path(folder + "_tmp")))
        # The usage events the reporting service received, in order, each signed.
        reports = q.wait_for(lambda: [r for r in catalogue.reports() if r["code"] == 900003] and
                             catalogue.reports(), 10) or []
        codes = [r["code"] for r in reports]
        expected = [900001, 901001, 901002, 901001, 901200, 901300, 901400, 901401, 900003]
        check("journey: the service received the journey's events in order", codes == expected, codes)
        check("journey: every event's signature verifies",
              all(r["readable"] and r["signature_ok"] for r in reports), json.dumps(reports)[:400])
    finally:
        close_product()
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_channel_and_keep():
    """QIRASetup_b12348.exe -k: u=1234, every option (f=7), the files stay."""
    catalogue = Catalogue("standard", behaviour="delay_ms=500\n")
    inst = q.Installer("QIRASetup_b12348.exe", ["-k"])
    folder = None
    try:
        check("channel: through the pages", through_the_pages(inst, False), inst.log()[-800:])
        check("channel: the installer ended with 0", inst.wait_log("installer ended, exit code 0", seconds=180),
              inst.log()[-800:])
        folder = install_folder(inst)
        record = (read_record(os.path.join(unix_path(folder), "setup_record.txt")) if folder else None) or {}
        check("channel: u=1234 from the program's name", record.get("u") == ["1234"], record)
        check("channel: f=7 with every box", record.get("f") == ["7"], record)
        time.sleep(1.0)
        names = [f["name"] for f in catalogue.files()]
        kept = [n for n in names if folder and os.path.exists(os.path.join(unix_path(folder + "_tmp"), n))]
        check("channel: -k keeps every downloaded file", kept == names, kept)
        # On the launch panel btn_close closes without a question.
        close = layout("tab_main=3", "tab_bottom=2")["btn_close"]["rect"]
        click_until(inst, q.centre(close), lambda: inst.proc.poll() is not None)
        code = inst.proc.poll()
        check("channel: btn_close on the launch panel closes at once", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_failed_then_reuse():
    """The 1603 variant: "安装失败", red bar, files kept; a second run reuses them."""
    catalogue = Catalogue("faildemo")
    inst = q.Installer()
    folder = None
    try:
        check("1603: through the pages", through_the_pages(inst, False), inst.log()[-800:])
        check("1603: logged", inst.wait_log("Installer exitcode:1603", seconds=180), inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.5)
        shot = q.screenshot("journey_failed.png")
        inst.locate()
        bar = layout("tab_main=3", "tab_bottom=1")["seq_inst"]["rect"]
        colour = pixel(shot, inst.x + bar[0] + 200, inst.y + (bar[1] + bar[3]) // 2)
        check("1603: the bar is solid red", re.sub(r"\s", "", colour) in ("srgb(233,5,5)", "srgba(233,5,5,1)"), colour)
        names = [f["name"] for f in catalogue.files()]
        kept = [n for n in names if folder and os.path.exists(os.path.join(unix_path(folder + "_tmp"), n))]
        check("1603: the downloaded files stay", kept == names, kept)
        code, _ = inst.close_through_question(layout("tab_main=3", "tab_bottom=1"))
        check("1603: closed through the exit question", code == 0, f"code {code}")

        mark = len(catalogue.requests())
        second = q.Installer()
        try:
            check("1603 again: through the pages", through_the_pages(second, False, keep_earlier=True),
                  second.log()[-800:])
            check("1603 again: the installer stage is reached", second.wait_log("run installer: ", seconds=120),
                  second.log()[-800:])
            check("1603 again: no package file requested", catalogue.file_requests(mark) == [],
                  catalogue.file_requests(mark))
            second.wait_log("Installer exitcode:1603", seconds=30)
            second.close_through_question(layout("tab_main=3", "tab_bottom=1"))
        finally:
            second.cleanup()
    finally:
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_untrusted_temporary_folder():
    """"<install>_tmp" made beforehand by someone else, writable by everyone and
    holding verified copies of the package: nothing in it is reused or
    removed; the run fetches every file into a fresh "<install>_tmp-xxxxxx",
    starts the installer from there and removes that folder after the success."""
    catalogue = Catalogue("faildemo", behaviour="delay_ms=500\n")
    inst = q.Installer()
    folder = None
    planted = {}

    def plant(proposed):
        usual = unix_path(proposed + "_tmp")
        os.makedirs(usual)
        for f in catalogue.files():
            shutil.copyfile(os.path.join(catalogue.dir, "files", f["url"].rsplit("/", 1)[1]),
                            os.path.join(usual, f["name"]))
            planted[f["name"]] = md5(os.path.join(usual, f["name"]))
        os.chmod(usual, 0o777)

    try:
        mark = len(catalogue.requests())
        check("untrusted: through the pages", through_the_pages(inst, False, plant=plant), inst.log()[-800:])
        check("untrusted: the installer ended with 0", inst.wait_log("installer ended, exit code 0", seconds=180),
              inst.log()[-800:])
        folder = install_folder(inst)
        usual = (folder or "") + "_tmp"
        m = re.search(r"WARN .*tmp folder not trusted, using (\S+)", inst.log())
        fresh = m.group(1) if m else ""
        check("untrusted: WARN names a fresh folder beside the usual one",
              re.fullmatch(re.escape(usual) + r"-[0-9a-f]{6}", fresh) is not None, (fresh, usual))
        check("untrusted: the installer ran from the fresh folder",
              (command_line(inst) or "").lstrip('"').startswith(fresh + "\\"), command_line(inst))
        fetched = catalogue.file_requests(mark)
        check("untrusted: every package file fetched again", len(fetched) == len(catalogue.files()), fetched)
        check("untrusted: the fresh folder is removed after the success",
              bool(fresh) and q.wait_for(lambda: not os.path.exists(unix_path(fresh)), 10))
        left = {n: md5(os.path.join(unix_path(usual), n)) for n in os.listdir(unix_path(usual))} if folder else {}
        check("untrusted: the planted folder is left as it was", left == planted, (left, planted))
        check("untrusted: and still writable by everyone",
              folder and os.stat(unix_path(usual)).st_mode & 0o777 == 0o777)
        close = layout("tab_main=3", "tab_bottom=2")["btn_close"]["rect"]
        click_until(inst, q.centre(close), lambda: inst.proc.poll() is not None)
    finally:
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_alt_f4_while_installing():
    """Alt+F4 while the sample installer runs: no question; the window goes."""
    catalogue = Catalogue("standard", behaviour="delay_ms=8000\n")
    inst = q.Installer()
    folder = None
    try:
        check("alt+f4: through the pages", through_the_pages(inst, False), inst.log()[-800:])
        check("alt+f4: the installer runs", inst.wait_log("run installer: ", seconds=180), inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.0)
        inst.locate()
        q.xdotool("mousemove", str(inst.x + 400), str(inst.y + 100))
        q.xdotool("windowfocus", inst.window)
        q.xdotool("key", "--window", inst.window, "alt+F4")
        q.xdotool("keyup", "Alt_L")
        check("alt+f4: no exit question", not q.wait_for(inst.box, 3))
        check("alt+f4: the window goes",
              bool(q.wait_for(lambda: not q.xdotool("search", "--onlyvisible", "--name", q.TITLE), 20)))
        try:
            code = inst.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            code = None
        check("alt+f4: the program ends with code 0 once the package installer has", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def keys(inst, *names):
    """Key presses to the installer's window, as a user without a mouse types them."""
    q.xdotool("windowfocus", "--sync", inst.window)
    for name in names:
        q.xdotool("key", name)
        time.sleep(0.35)


def scenario_keyboard_only():
    """The whole journey with the keyboard alone: Enter and Escape do nothing
    before a Tab, Tab to the variant and to each main button, Space on the
    options page's boxes (the start-menu box unticked), Enter on 立即体验.
    Saves the focus ring on an option, a button and a check box."""
    catalogue = Catalogue("pro", behaviour="delay_ms=500\n")
    inst = q.Installer()
    folder = None
    try:
        keys(inst, "Return", "Escape")  # right after start-up
        check("keyboard: the check passes", inst.wait_log("check result 6", seconds=60), inst.log()[-800:])
        time.sleep(1.0)
        keys(inst, "Return", "Escape")
        time.sleep(0.5)
        check("keyboard: Enter and Escape do nothing before a Tab",
              inst.proc.poll() is None and "install path" not in inst.log(), inst.log()[-400:])
        keys(inst, "Tab", "Tab", "Tab")  # minimise, close, the variant
        q.screenshot("keyboard_ring_option.png")
        keys(inst, "Tab")  # 确认，下一步
        q.screenshot("keyboard_ring_button.png")
        keys(inst, "space")
        check("keyboard: Space on 确认，下一步 shows the options page",
              q.wait_for(lambda: re.search(r"install path [A-Z]:", inst.log()), 10), inst.log()[-400:])
        remove_install(re.search(r"install path ([A-Z]:\\\S*):", inst.log()).group(1))
        time.sleep(1.0)
        # 立即安装 has the focus; the next Tab is the custom panel's box.
        keys(inst, "Tab", "space")
        time.sleep(1.0)
        keys(inst, *["Tab"] * 4)  # the folder, 浏览, desktop, start menu
        q.screenshot("keyboard_ring_checkbox.png")
        keys(inst, "space", *["shift+Tab"] * 5, "space")
        check("keyboard: Space on 立即安装 begins the download",
              q.wait_for(lambda: "BeginDownload" in inst.log(), 10), inst.log()[-400:])
        check("keyboard: the installer ended with 0", inst.wait_log("installer ended, exit code 0", seconds=180),
              inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.5)
        q.screenshot("keyboard_launch.png")
        keys(inst, "Return")  # 立即体验 has the focus
        code = inst.proc.wait(timeout=30) if q.wait_for(lambda: inst.proc.poll() is not None, 15) else None
        check("keyboard: Enter on 立即体验 closes the installer with code 0", code == 0, f"code {code}")
        check("keyboard: the product's window opens", bool(q.wait_for(product_window, 30)))
        record = (read_record(os.path.join(unix_path(folder), "setup_record.txt")) if folder else None) or {}
        check("keyboard: f=5 with the start-menu box unticked by Space", record.get("f") == ["5"], record)
    finally:
        close_product()
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_keyboard_exit_question():
    """The exit question with the keyboard: Enter takes 取消 and the installer
    stays; Shift+Tab to 确认 and Enter close it."""
    catalogue = Catalogue("pro")
    inst = q.Installer()
    try:
        check("keyboard exit: the check passes", inst.wait_log("check result 6", seconds=60), inst.log()[-800:])
        time.sleep(1.0)
        keys(inst, "Tab", "Tab", "space")  # the close button
        check("keyboard exit: the question opens", bool(q.wait_for(inst.box, 10)))
        time.sleep(0.5)
        keys(inst, "Return")
        time.sleep(1.0)
        check("keyboard exit: Enter takes 取消", inst.proc.poll() is None and not inst.box())
        keys(inst, "space")  # the close button still has the focus
        check("keyboard exit: the question opens again", bool(q.wait_for(inst.box, 10)))
        time.sleep(0.5)
        keys(inst, "shift+Tab")
        q.screenshot("keyboard_ring_question.png")
        keys(inst, "Return")
        code = inst.proc.wait(timeout=30) if q.wait_for(lambda: inst.proc.poll() is not None, 15) else None
        check("keyboard exit: Shift+Tab and Enter answer 确认", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        catalogue.close()


def journey_in(language, lang, title, close_text):
    """The journey in another language, with a screenshot of each page and of
    the exit question (answered with its default button); what others rely on is as in Simplified Chinese: the
    log's texts, the usage events and the package installer's command line."""
    catalogue = Catalogue("pro", behaviour="delay_ms=4000\n")
    inst = q.Installer(lang=lang, title=title)
    folder = None
    try:
        check(f"{language}: the window has the language's title", bool(inst.window))
        check(f"{language}: the check passes", inst.wait_log("check result 6", seconds=60), inst.log()[-800:])
        time.sleep(1.0)
        q.screenshot(f"lang_{language}_version.png")
        close = q.centre(layout("tab_main=1")["btn_close"]["rect"])
        check(f"{language}: the exit question opens",
              click_until(inst, close, lambda: inst.box() is not None, 10))
        time.sleep(0.5)
        q.screenshot(f"lang_{language}_exit_question.png")
        q.xdotool("windowfocus", "--sync", inst.box())
        q.xdotool("key", "Return")  # the default button, "Cancel"
        check(f"{language}: its default button keeps the installer",
              bool(q.wait_for(lambda: not inst.box(), 10)) and not q.wait_for(lambda: inst.proc.poll(), 2))
        check(f"{language}: through the pages to {close_text}",
              through_the_pages(inst, True, shot=f"lang_{language}_options.png"), inst.log()[-800:])
        time.sleep(1.5)
        q.screenshot(f"lang_{language}_progress.png")
        check(f"{language}: the installer ended with 0", inst.wait_log("installer ended, exit code 0", seconds=180),
              inst.log()[-800:])
        folder = install_folder(inst)
        time.sleep(1.5)
        q.screenshot(f"lang_{language}_launch.png")
        log = inst.log()
        check(f"{language}: the log keeps its texts",
              re.search(r"version option \d+: [^\r\n]*, 需要内存 \d+ GB\.", log) and
              re.search(r"install path \S+: 所需空间：\S+ 可用空间：", log),
              log[-800:])
        record = (read_record(os.path.join(unix_path(folder), "setup_record.txt")) if folder else None) or {}
        check(f"{language}: the command line as in every language",
              record.get("command_line") == [command_line(inst)] and record.get("f") == ["5"] and
              record.get("u") == ["1110"], record)
        launch = layout("tab_main=3", "tab_bottom=2")
        click_until(inst, q.centre(launch["btn_launch"]["rect"]), lambda: inst.proc.poll() is not None)
        code = inst.proc.wait(timeout=30) if inst.proc.poll() is None else inst.proc.returncode
        check(f"{language}: the launch closes the installer with code 0", code == 0, f"code {code}")
        check(f"{language}: the product's window opens", bool(q.wait_for(product_window, 30)))
        reports = q.wait_for(lambda: [r for r in catalogue.reports() if r["code"] == 900003] and
                             catalogue.reports(), 10) or []
        codes = [r["code"] for r in reports]
        expected = [900001, 900002, 901001, 901002, 901001, 901200, 901300, 901400, 901401, 900003]
        check(f"{language}: the service received the journey's events", codes == expected, codes)
    finally:
        close_product()
        inst.cleanup()
        catalogue.close()
        remove_install(folder)


def scenario_english():
    """A Windows in English (this prefix's own language, no switch)."""
    journey_in("en-US", None, "QIRA Assistant Setup", "Install now")


def scenario_traditional_chinese():
    """Traditional Chinese through the switch."""
    journey_in("zh-TW", "zh-TW", "QIRA 助手安裝程式", "立即安裝")


if __name__ == "__main__":
    q.run_scenarios(scenario_keyboard_only, scenario_keyboard_exit_question, scenario_journey,
                    scenario_channel_and_keep, scenario_failed_then_reuse,
                    scenario_untrusted_temporary_folder, scenario_alt_f4_while_installing, scenario_english,
                    scenario_traditional_chinese)
