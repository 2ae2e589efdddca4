#!/usr/bin/python3
"""Confirming a version and the options page under Wine, with real clicks,
against the development server: the chosen variant's configuration, the
default folder and the real free space, the custom panel growing and
shrinking the window, the licence, the real folder dialog, a package too big
for the drive, and a configuration that cannot be loaded. Saves screenshots.

usage: options_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qira_wine as q  # noqa: E402

q.init(sys.argv)
CATALOG = os.path.join(q.ROOT, "tools", "devserver", "catalog")
# The second option of the version list, in window coordinates: below the
# list's title and the first option (the options size to their text).
SECOND_OPTION = (209, 270)


def copy_catalog(space_req=None):
    """A copy of the sample catalogue; `space_req` replaces the standard variant's need."""
    catalog = tempfile.mkdtemp(prefix="qira-catalog-")
    shutil.rmtree(catalog)
    shutil.copytree(CATALOG, catalog)
    if space_req is not None:
        path = os.path.join(catalog, "config", "standard.json")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(re.sub(r'"space_req"\s*:\s*\d+', f'"space_req": {space_req}', text))
    return catalog


def click_until(inst, point, predicate, seconds=5):
    """A click Wine drops on a busy prefix is tried again."""
    for _ in range(3):
        inst.click(point)
        if q.wait_for(predicate, seconds):
            return True
    return False


def to_options_page(inst, option=None):
    page1 = q.layout("Xml\\inst\\wnd.xml", "tab_main=1")
    inst.wait_log("version option 1:")
    time.sleep(0.5)
    if option:
        inst.click(option)
    click_until(inst, q.centre(page1["btn_go_step1"]["rect"]),
                lambda: q.requests_seen("event 901001") >= 1, 10)  # on the server's record


def scenario_options():
    catalog = copy_catalog()
    server = q.devserver(catalog)
    inst = q.Installer()
    try:
        to_options_page(inst, SECOND_OPTION)
        line = q.wait_for(lambda: re.search(r"install path ([A-Z]:\\QIRA): (所需空间：\S+ \S+ 可用空间：\S+ \S+)",
                                            inst.log()))
        check = q.check
        check("options: the page shows a default folder on a fixed drive", bool(line), inst.log()[-600:])
        check("options: the space line has the real free space",
              bool(line) and line.group(2).startswith("所需空间：2.00 GB 可用空间："), line and line.group(2))
        check("options: the chosen variant's configuration was asked once",
              q.requests_seen("/config/pro?a=28&u=1110&v=") == 1)
        check("options: install enabled", "install button enabled" in inst.log())
        time.sleep(1.0)
        q.screenshot("options_page.png")

        page2 = q.layout("Xml\\inst\\wnd.xml", "tab_main=2", "+vl_custom_install")
        inst.locate()
        corner = (inst.x, inst.y)
        custom = q.centre(page2["chk_custom_install"]["rect"])
        check("options: 自定义安装 grows the window to 698",
              click_until(inst, custom, lambda: inst.size() == (819, 698)), str(inst.size()))
        inst.locate()
        check("options: the top-left corner stays", (inst.x, inst.y) == corner, f"{(inst.x, inst.y)} {corner}")
        time.sleep(1.0)
        q.screenshot("options_page_custom.png")
        check("options: unticking shrinks it back to 574",
              click_until(inst, custom, lambda: inst.size() == (819, 574)), str(inst.size()))

        lic = q.centre(page2["chk_lic"]["rect"])
        enabled = inst.log().count("install button enabled")
        check("options: unticking the licence disables 立即安装",
              click_until(inst, lic, lambda: inst.log().count("install button disabled") == 1))
        check("options: ticking it enables it again",
              click_until(inst, lic, lambda: inst.log().count("install button enabled") == enabled + 1))

        click_until(inst, custom, lambda: inst.size() == (819, 698))
        dialog = None
        for _ in range(3):
            inst.click(q.centre(page2["btn_browser"]["rect"]))
            dialog = q.wait_for(lambda: q.xdotool("search", "--name", "请选择安装目录"), 10)
            if dialog:
                break
        check("options: 浏览 opens the folder dialog titled 请选择安装目录", bool(dialog))
        prefix = os.environ.get("WINEPREFIX") or os.path.join(q.ROOT, "build", "wineprefix")
        target = os.path.join(prefix, "drive_c", "Apps", "Target")
        os.makedirs(target, exist_ok=True)
        if dialog:
            time.sleep(1.0)
            q.screenshot("options_folder_dialog.png")
            q.xdotool("windowfocus", dialog.split()[0])
            time.sleep(0.3)
            q.xdotool("key", "ctrl+a")
            q.xdotool("type", "--delay", "30", "C:\\Apps\\Target")
            q.xdotool("key", "Return")
        chosen = q.wait_for(lambda: "install path C:\\Apps\\Target: 所需空间：2.00 GB 可用空间：" in inst.log(), 15)
        check("options: the chosen folder shows and the space line refreshes", bool(chosen), inst.log()[-400:])
        code, _ = inst.close_through_question(page2)
        check("options: closed through the exit question", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        server.terminate()
        server.wait()
        shutil.rmtree(catalog, ignore_errors=True)


def scenario_space_short():
    catalog = copy_catalog(space_req=1 << 50)  # 1 PB: more than any test drive
    server = q.devserver(catalog)
    inst = q.Installer()
    try:
        to_options_page(inst)
        short = q.wait_for(lambda: re.search(r"install path \S+: 所需空间：1\.00 PB \S+ \S+ \(not enough\)", inst.log()))
        q.check("space short: the red line", bool(short), inst.log()[-500:])
        q.check("space short: the panel opens", bool(q.wait_for(lambda: inst.size() == (819, 698), 5)), str(inst.size()))
        q.check("space short: 立即安装 disabled", "install button disabled" in inst.log()
                and "install button enabled" not in inst.log())
        time.sleep(1.0)
        q.screenshot("options_space_short.png")
        code, _ = inst.close_through_question(q.layout("Xml\\inst\\wnd.xml", "tab_main=2", "+vl_custom_install"))
        q.check("space short: closed", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        server.terminate()
        server.wait()
        shutil.rmtree(catalog, ignore_errors=True)


def scenario_config_error():
    catalog = copy_catalog()
    log = open(os.path.join(q.SHOTS, "devserver.log"), "w")
    server = subprocess.Popen([q.DEVSERVER, "--port", str(q.PORT), "--catalog", catalog,
                               "--fault", "/config/pro=500:<html>down</html>"], stdout=log, stderr=subprocess.STDOUT)
    time.sleep(0.5)
    inst = q.Installer()
    try:
        to_options_page(inst, SECOND_OPTION)
        box = q.wait_for(inst.box, 10)
        q.check("config error: the box shows", bool(box))
        time.sleep(0.8)
        q.screenshot("options_config_error.png")
        q.check("config error: the failure is logged", "CWebInstWnd::RequestConfig" in inst.log())
        layout = q.layout("xml\\msgbox.xml", "+lbl_caption", "+lbl_text", "+btn0")
        offset = ((819 - 333) // 2, (574 - 203) // 2)
        for _ in range(3):
            inst.click(q.centre(layout["btn0"]["rect"]), offset)
            if q.wait_for(lambda: not inst.box(), 5):
                break
        time.sleep(0.5)
        q.check("config error: the version page stays", "install path" not in inst.log())
        code, _ = inst.close_through_question(q.layout("Xml\\inst\\wnd.xml", "tab_main=1"))
        q.check("config error: closed", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        server.terminate()
        server.wait()
        shutil.rmtree(catalog, ignore_errors=True)


q.run_scenarios(scenario_options, scenario_space_short, scenario_config_error)
