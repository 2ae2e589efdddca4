#!/usr/bin/python3
"""The installer as a screen reader meets it under Wine: a client in another
process takes the window's IAccessible (AccessibleObjectFromWindow, marshalled
by COM), reads the version page's children, confirms through
accDoDefaultAction, reads the options page, opens the exit question with the
close button's default action, reads the box as a dialog, answers "取消" and
finds the box's object disconnected once the box has gone, then ends the
program through the question's "确认", all without a click.

usage: accessible_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR CLIENT
CLIENT is tests/wine/accessible_client_win.cpp's program.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qira_wine as q  # noqa: E402

q.init(sys.argv)
CLIENT = sys.argv[6]
check = q.check
WINDOW_CLASS = "QIRAWebInstWndCls"
BOX_CLASS = "QIRAMsgBoxWndCls"
ROLES = {0x0A: "client", 0x12: "dialog", 0x1E: "link", 0x28: "graphic", 0x29: "text", 0x2A: "edit",
         0x2B: "button", 0x2C: "check", 0x2D: "radio", 0x30: "progress"}
CHECKED, UNAVAILABLE, FOCUSABLE = 0x10, 0x1, 0x100000
CO_E_OBJNOTCONNECTED = 0x800401FD
TITLE_ROW = [("graphic", "QIRA 安装向导"), ("button", "最小化"), ("button", "关闭")]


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
        return [(c["role"], c["name"]) for c in self.children]

    def child(self, name):
        return next((c for c in self.children if c["name"] == name), None)


def read_tree(window_class):
    return Tree(reader("window", window_class, "tree"))


def do(window_class, child):
    out = reader("window", window_class, "do", str(child["id"]))
    return next((int(line.split()[2], 16) for line in out if line.startswith("do ")), None)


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
        standard = tree.child("QIRA 标准版") or {"state": 0, "action": ""}
        check("version page: the first variant checked", bool(standard["state"] & CHECKED), str(standard))
        go = tree.child("确认，下一步")
        check("version page: the confirm button is focusable with an action",
              bool(go) and bool(go["state"] & FOCUSABLE) and go["action"] == "按下", str(go))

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


q.run_scenarios(scenario_pages_and_question)
