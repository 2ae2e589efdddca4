#!/usr/bin/python3
"""The installer as a screen reader meets it under Wine: a client in another
process takes the window's IAccessible (AccessibleObjectFromWindow, marshalled
by COM), reads the version page's children, confirms through
accDoDefaultAction, reads the options page, opens the exit question with the
close button's default action, reads the box as a dialog, answers "取消" and
finds the box's object disconnected once the box has gone, then ends the
program through the question's "确认", all without a click.

A run without the service reads the check page's failed panel, retries
through "重新匹配"'s default action against a catalogue that fits no variant
and reads that panel, and accSelect moves the focus as a reader does.

A third run goes the whole journey the same way: the version page, the
options page with its custom panel (the folder field's path, the start-menu
box unticked), the progress page's bar, and "立即体验" on the launch panel.

usage: accessible_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR CLIENT CATALOG
CLIENT is tests/wine/accessible_client_win.cpp's program; CATALOG the catalogue
the Windows build assembles (with the sample package).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qira_wine as q  # noqa: E402

q.init(sys.argv)
CLIENT, CATALOG = sys.argv[6:8]
PREFIX = os.environ.get("WINEPREFIX", os.path.join(q.ROOT, "build", "wineprefix"))
check = q.check
WINDOW_CLASS = "QIRAWebInstWndCls"
BOX_CLASS = "QIRAMsgBoxWndCls"
ROLES = {0x0A: "client", 0x12: "dialog", 0x1E: "link", 0x28: "graphic", 0x29: "text", 0x2A: "edit",
         0x2B: "button", 0x2C: "check", 0x2D: "radio", 0x30: "progress"}
CHECKED, UNAVAILABLE, FOCUSED, FOCUSABLE = 0x10, 0x1, 0x4, 0x100000
CO_E_OBJNOTCONNECTED = 0x800401FD
TITLE_ROW = [("text", "QIRA"), ("text", "安装向导"), ("button", "最小化"), ("button", "关闭")]


def caption_texts():
    """Every word over the introduction's pictures: they change with the
    pictures as the pages are read, so the trees are compared without them."""
    texts = set()
    for rel, tab in (("intro.xml", "tab_intro_captions"), ("step0.xml", "tab_mini_captions")):
        root = ET.parse(os.path.join(q.ROOT, "skin", "xml", "inst", "panel", rel)).getroot()
        for layout in root.iter("TabLayout"):
            if layout.get("name") == tab:
                texts |= {label.get("text") for label in layout.iter("Label")}
    return texts


CAPTIONS = caption_texts()


def reader(*commands):
    """The client's output lines for `commands` (see its header)."""
    run = subprocess.run([os.path.join(q.ROOT, "scripts", "wine-run.sh"), CLIENT, *commands],
                         capture_output=True, timeout=120)
    return run.stdout.decode("utf-8", errors="replace").splitlines()


class Tree:
    def __init__(self, lines):
        self.lines = lines
        self.self_role = self.self_state = None
        self.self_name = ""
        self.children = []
        for line in lines:
            if line.startswith("self "):
                _, role, state, *name = line.split(" ", 3)
                self.self_role, self.self_state = ROLES.get(int(role, 16), role), int(state, 16)
                self.self_name = name[0] if name else ""
            elif line.startswith("child "):
                head, value, action = line.split("\t")
                _, cid, role, state, *name = head.split(" ", 4)
                self.children.append({"id": int(cid), "role": ROLES.get(int(role, 16), role),
                                      "state": int(state, 16), "name": name[0] if name else "",
                                      "value": value, "action": action})

    def roles_and_names(self):
        """Roles and names of the children but the pictures' captions."""
        return [(c["role"], c["name"]) for c in self.children
                if not (c["role"] == "text" and c["name"] in CAPTIONS)]

    def child(self, name):
        return next((c for c in self.children if c["name"] == name), None)


def read_tree(window_class):
    return Tree(reader("window", window_class, "tree"))


def do(window_class, child):
    out = reader("window", window_class, "do", str(child["id"]))
    return next((int(line.split()[2], 16) for line in out if line.startswith("do ")), None)


def select(window_class, child):
    """accSelect with SELFLAG_TAKEFOCUS, as a reader moves its focus."""
    out = reader("window", window_class, "select", str(child["id"]))
    return next((int(line.split()[2], 16) for line in out if line.startswith("select ")), None)


def tree_with(window_class, name, seconds=30):
    """The window's tree once it has a child named `name`, else None."""
    return q.wait_for(lambda: (lambda t: t if t.child(name) else None)(read_tree(window_class)), seconds, 1)


def unix_path(windows_path):
    drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/").lstrip("/")
    return "/" + rest if drive == "z" else os.path.join(PREFIX, f"drive_{drive}", rest)


def remove_install(folder):
    for p in ([folder, folder + "_tmp"] if folder else []):
        shutil.rmtree(unix_path(p), ignore_errors=True)


def standard_catalogue():
    """A copy of the built catalogue that offers only the standard variant."""
    folder = tempfile.mkdtemp(prefix="qira-a11y-catalog-")
    shutil.rmtree(folder)
    shutil.copytree(CATALOG, folder)
    path = os.path.join(folder, "requires.json")
    with open(path, encoding="utf-8") as f:
        requires = json.load(f)
    requires["requires"] = [v for v in requires["requires"] if v["download_config"].endswith("/standard")]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(requires, f, ensure_ascii=False)
    return folder


def product_window():
    return q.xdotool("search", "--onlyvisible", "--name", "^QIRA 助手$").split("\n")[0]


def scenario_journey():
    catalogue = standard_catalogue()
    # The model file comes at 8 MB/s (8 s), so that the progress page is there to be read.
    with open(os.path.join(q.SHOTS, "devserver.log"), "w") as log:
        server = subprocess.Popen([q.DEVSERVER, "--port", str(q.PORT), "--catalog", catalogue,
                                   "--file-fault", "QIRA_model.bin=rate:8388608"],
                                  stdout=log, stderr=subprocess.STDOUT)
    time.sleep(0.5)
    inst = q.Installer()
    folder = None
    try:
        check("journey: check result 6", bool(inst.wait_log("check result 6", seconds=60)), inst.log()[-500:])
        time.sleep(1.0)
        tree = tree_with(WINDOW_CLASS, "确认，下一步")
        check("journey: 确认，下一步", bool(tree) and do(WINDOW_CLASS, tree.child("确认，下一步")) == 0)
        proposed = q.wait_for(lambda: re.search(r"install path ([A-Z]:\\\S*):", inst.log()), 30)
        folder = proposed.group(1) if proposed else None
        remove_install(folder)
        tree = tree_with(WINDOW_CLASS, "自定义安装")
        check("journey: 自定义安装", bool(tree) and do(WINDOW_CLASS, tree.child("自定义安装")) == 0)
        tree = tree_with(WINDOW_CLASS, "安装目录")
        edit = tree.child("安装目录") if tree else None
        check("journey: the folder field, named by its label, holds the proposed folder",
              bool(edit) and edit["role"] == "edit" and edit["value"] == folder, f"{edit} {folder}")
        box = tree.child("创建开始菜单快捷方式") if tree else None
        check("journey: 创建开始菜单快捷方式 unticked", bool(box) and do(WINDOW_CLASS, box) == 0)
        unticked = q.wait_for(lambda: not (read_tree(WINDOW_CLASS).child("创建开始菜单快捷方式")["state"] & CHECKED), 10, 1)
        check("journey: the box reads unchecked", bool(unticked))
        tree = read_tree(WINDOW_CLASS)
        check("journey: 立即安装", do(WINDOW_CLASS, tree.child("立即安装")) == 0)
        tree = tree_with(WINDOW_CLASS, "下载进度")
        bar = tree.child("下载进度") if tree else None
        check("journey: the progress page's bar says its percentage",
              bool(bar) and bar["role"] == "progress" and re.fullmatch(r"\d+%", bar["value"]) is not None, str(bar))
        check("journey: the installer ended with 0",
              bool(inst.wait_log("installer ended, exit code 0", seconds=240)), inst.log()[-800:])
        tree = tree_with(WINDOW_CLASS, "立即体验")
        q.screenshot("accessible_launch_panel.png")
        check("journey: 立即体验", bool(tree) and do(WINDOW_CLASS, tree.child("立即体验")) == 0)
        try:
            code = inst.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            code = None
        check("journey: the installer ends with code 0", code == 0, f"code {code}")
        check("journey: the product was launched", "product launched through" in inst.log(), inst.log()[-600:])
        check("journey: the product's window opens", bool(q.wait_for(product_window, 30)))
        record = {}
        try:
            with open(os.path.join(unix_path(folder), "setup_record.txt"), encoding="utf-8") as f:
                for line in f.read().splitlines():
                    key, _, value = line.partition("=")
                    record.setdefault(key, []).append(value)
        except (OSError, TypeError):
            pass
        check("journey: installed with f=5 (no start-menu shortcut)", record.get("f") == ["5"], record.get("f"))
    finally:
        window = product_window()
        pid = q.xdotool("getwindowpid", window) if window else ""
        if pid.isdigit():
            os.kill(int(pid), 15)
        inst.cleanup()
        server.terminate()
        server.wait()
        shutil.rmtree(catalogue, ignore_errors=True)
        remove_install(folder)


def scenario_pages_and_question():
    server = q.devserver(os.path.join(q.ROOT, "tools", "devserver", "catalog"))
    inst = q.Installer()
    try:
        check("window appears", bool(inst.window))
        check("version page listed", bool(inst.wait_log("version option 3:")), inst.log()[-500:])
        time.sleep(1.0)
        tree = read_tree(WINDOW_CLASS)
        check("version page: the client area, named by the title",
              (tree.self_role, tree.self_name) == ("client", q.TITLE), "\n".join(tree.lines))
        expected = TITLE_ROW + [("text", "请选择您需要安装的版本："), ("radio", "QIRA 标准版"),
                                ("radio", "QIRA 专业版"), ("radio", "QIRA 失败演示版"), ("button", "确认，下一步")]
        check("version page: roles and names", tree.roles_and_names() == expected, "\n".join(tree.lines))
        check("version page: the picture's two lines of words are read",
              sum(1 for c in tree.children if c["role"] == "text" and c["name"] in CAPTIONS) == 2,
              "\n".join(tree.lines))
        standard = tree.child("QIRA 标准版") or {"state": 0, "action": ""}
        check("version page: the first variant checked", bool(standard["state"] & CHECKED), str(standard))
        go = tree.child("确认，下一步")
        check("version page: the confirm button is focusable with an action",
              bool(go) and bool(go["state"] & FOCUSABLE) and go["action"] == "按下", str(go))

        check("version page: accSelect takes the focus to 确认，下一步", go is not None and select(WINDOW_CLASS, go) == 0)
        focused = q.wait_for(lambda: (lambda c: c if c and c["state"] & FOCUSED else None)(
            read_tree(WINDOW_CLASS).child("确认，下一步")), 10, 0.5)
        check("version page: 确认，下一步 is focused", bool(focused), str(focused))
        check("version page: accDoDefaultAction on 确认，下一步", go is not None and do(WINDOW_CLASS, go) == 0)
        tree = q.wait_for(lambda: (lambda t: t if t.child("立即安装") else None)(read_tree(WINDOW_CLASS)), 30, 1)
        expected = TITLE_ROW + [("check", "我已仔细阅读并同意许可协议"), ("link", "我已仔细阅读并同意《许可协议》"),
                                ("button", "立即安装"), ("check", "自定义安装")]
        check("options page: roles and names", bool(tree) and tree.roles_and_names() == expected,
              "\n".join(tree.lines) if tree else "never shown")
        q.screenshot("accessible_options_page.png")

        close = tree.child("关闭") if tree else None
        check("options page: accDoDefaultAction on 关闭", close is not None and do(WINDOW_CLASS, close) == 0)
        box = q.wait_for(lambda: (lambda t: t if t.children else None)(read_tree(BOX_CLASS)), 30, 1)
        expected = [("text", "提示"), ("button", "关闭"), ("text", "您确定退出应用安装程序？"), ("button", "确认"),
                    ("button", "取消")]
        check("exit question: a dialog named 提示", bool(box) and (box.self_role, box.self_name) == ("dialog", "提示"),
              "\n".join(box.lines) if box else "no box")
        check("exit question: roles and names", bool(box) and box.roles_and_names() == expected,
              "\n".join(box.lines) if box else "no box")
        if box:
            out = reader("window", BOX_CLASS, "do", str(box.child("取消")["id"]), "gone")
            gone = next((line.split() for line in out if line.startswith("gone ")), None)
            check("exit question: 取消 closes the box", bool(gone) and gone[1] == "1", "\n".join(out))
            check("exit question: the box's object is disconnected once the box is gone",
                  bool(gone) and int(gone[2], 16) == CO_E_OBJNOTCONNECTED and int(gone[3], 16) == CO_E_OBJNOTCONNECTED,
                  "\n".join(out))
        check("after 取消 the installer runs on", inst.proc.poll() is None)

        do(WINDOW_CLASS, close)
        box = q.wait_for(lambda: (lambda t: t if t.child("确认") else None)(read_tree(BOX_CLASS)), 30, 1)
        check("exit question again: accDoDefaultAction on 确认", bool(box) and do(BOX_CLASS, box.child("确认")) == 0)
        try:
            code = inst.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            code = None
        check("the installer ends with code 0", code == 0, f"code {code}")
        check("the log ends with Log uninit", inst.log().rstrip().endswith("Log uninit"))
    finally:
        inst.cleanup()
        server.terminate()
        server.wait()


def scenario_check_page_panels():
    """The check page without a reachable service, then with a catalogue that
    fits no variant: each panel's tree, and 重新匹配 through its default action."""
    inst = q.Installer()
    server = None
    try:
        tree = tree_with(WINDOW_CLASS, "匹配失败", 60)
        expected = TITLE_ROW + [("text", "匹配失败"), ("progress", "匹配进度"), ("button", "重新匹配")]
        check("check failed: roles and names", bool(tree) and tree.roles_and_names() == expected,
              "\n".join(tree.lines) if tree else "never shown")
        bar = tree.child("匹配进度") if tree else None
        check("check failed: the bar says 100%", bool(bar) and bar["value"] == "100%", str(bar))
        # A catalogue whose variants need another processor: the retry finds none.
        catalogue = standard_catalogue()
        path = os.path.join(catalogue, "requires.json")
        with open(path, encoding="utf-8") as f:
            requires = json.load(f)
        for variant in requires["requires"]:
            variant["cpu"] = ["no such processor"]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(requires, f, ensure_ascii=False)
        server = q.devserver(catalogue)
        check("check failed: accDoDefaultAction on 重新匹配", bool(tree) and do(WINDOW_CLASS, tree.child("重新匹配")) == 0)
        tree = tree_with(WINDOW_CLASS, "联系我们", 60)
        expected = TITLE_ROW + [("text", "很抱歉，未找到与当前机器配置的模型软件版本"), ("button", "联系我们"),
                                ("button", "重新匹配")]
        check("no variant: roles and names", bool(tree) and tree.roles_and_names() == expected,
              "\n".join(tree.lines) if tree else "never shown")
        shutil.rmtree(catalogue, ignore_errors=True)
    finally:
        inst.cleanup()
        if server:
            server.terminate()
            server.wait()


q.run_scenarios(scenario_pages_and_question, scenario_check_page_panels, scenario_journey)
