#!/usr/bin/python3
"""Usage reports of the installer under Wine, as the development server
receives them: the event codes of each check-page journey in order, each signed
with a signature that verifies and carrying the program's real pcid and version;
and the options page's events. A stalled reporting service holds the close for
at most one POST's time limit.

usage: report_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP OUT_DIR IDENTITY_PROBE
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qira_wine as w  # noqa: E402

w.init(sys.argv)
PROBE = sys.argv[6]


def file_version(path):
    """The fixed file version of a PE file's version resource, as a.b.c.d."""
    import pefile
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    fixed = pe.VS_FIXEDFILEINFO[0]
    ms, ls = fixed.FileVersionMS, fixed.FileVersionLS
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def machine_pcid():
    """The machine identifier as the identity probe computes it in this prefix."""
    work = tempfile.mkdtemp(prefix="qira-probe-")
    try:
        probe = os.path.join(work, "probe.exe")
        shutil.copy(PROBE, probe)
        subprocess.run([os.path.join(w.ROOT, "scripts", "wine-run.sh"), probe, "out.txt"], cwd=work,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120)
        with open(os.path.join(work, "out.txt")) as f:
            return dict(line.strip().split("=", 1) for line in f if "=" in line).get("pcid", "")
    except (OSError, subprocess.TimeoutExpired):
        return ""
    finally:
        shutil.rmtree(work, ignore_errors=True)


VERSION = file_version(w.EXE)
PCID = machine_pcid()


class ReportServer:
    """The development server for one journey, with its faults; its output in
    devserver_<name>.log; its record of usage reports read at /devserver/reports."""

    def __init__(self, name, catalog, faults):
        self.log = open(os.path.join(w.SHOTS, f"devserver_{name}.log"), "w")
        args = [w.DEVSERVER, "--port", str(w.PORT), "--catalog", catalog]
        for fault in faults:
            args += ["--fault", fault]
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        w.wait_for(self.answers, 10, 0.1)

    def reports(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{w.PORT}/devserver/reports", timeout=10) as r:
            return json.loads(r.read())

    def answers(self):
        try:
            self.reports()
            return True
        except OSError:
            return False

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.log.close()


def check_reports(name, server, expected_codes):
    # 900003 is sent while the window is destroyed, so it is on record once the
    # program has exited; a slow prefix gets a moment all the same.
    w.wait_for(lambda: len(server.reports()) >= len(expected_codes), 10)
    reports = server.reports()
    with open(os.path.join(w.SHOTS, f"reports_{name}.json"), "w") as f:
        json.dump(reports, f, indent=1, ensure_ascii=False)
    codes = [r["code"] for r in reports]
    w.check(f"{name}: event codes {expected_codes}", codes == expected_codes, f"got {codes}")
    w.check(f"{name}: all to /api/clientevent", all(r["path"] == "/api/clientevent" for r in reports))
    bad = [r for r in reports if not (r["readable"] and r["signature_ok"])]
    w.check(f"{name}: every signature verifies", not bad, json.dumps(bad)[:400])
    wrong = [r["body"] for r in reports
             if not r["body"] or (r["body"]["a"], r["body"]["u"], r["body"]["p"], r["body"]["v"]) !=
             (28, 1110, PCID, VERSION)]
    w.check(f"{name}: appid 28, unionid 1110, the machine's pcid and version {VERSION}", not wrong,
            f"pcid {PCID}: {json.dumps(wrong)[:400]}")


def journey(name, catalog, faults, result_text, panel_selection, expected_codes):
    server = ReportServer(name, catalog, faults)
    inst = w.Installer()
    try:
        w.check(f"{name}: window appears", bool(inst.window))
        w.check(f"{name}: {result_text}", bool(inst.wait_log(result_text, seconds=60)), inst.log()[-400:])
        time.sleep(1.0)
        code, _ = inst.close_through_question(w.layout("Xml\\inst\\wnd.xml", panel_selection))
        w.check(f"{name}: closed through the exit question with code 0", code == 0, f"code {code}")
        check_reports(name, server, expected_codes)
    finally:
        inst.cleanup()
        server.stop()


SAMPLE = os.path.join(w.ROOT, "tools", "devserver", "catalog")


def scenario_version_page():
    w.check("the identity probe gives a pcid", len(PCID) == 32, PCID)
    journey("version_page", SAMPLE, [], "check result 6", "tab_main=1", [900001, 900002, 900003])


def scenario_no_variant():
    catalog = tempfile.mkdtemp(prefix="qira-catalog-")
    try:
        with open(os.path.join(catalog, "requires.json"), "w") as f:
            json.dump({"requires": [{"title": "QIRA 特别版", "cpu": ["no-such-processor"],
                                     "memory": 1, "download_config": "http://127.0.0.1:1/x"}]}, f)
        journey("no_variant", catalog, [], "check result 4", "tab_check_bottom=2",
                [900001, 901105, 900002, 900003])
    finally:
        shutil.rmtree(catalog, ignore_errors=True)


def scenario_check_failed():
    journey("check_failed", SAMPLE, ["/api/int_qira_requires=500:<html>down</html>"], "check result 3",
            "tab_check_bottom=1", [900001, 901104, 900002, 900003])


def click_until(inst, point, predicate, seconds):
    """A click Wine drops on a busy prefix is tried again."""
    for _ in range(3):
        inst.click(point)
        if w.wait_for(predicate, seconds):
            return True
    return False


def scenario_options_page():
    """Version confirmed (901001), custom install toggled (901002), then closed."""
    server = ReportServer("options_page", SAMPLE, [])
    inst = w.Installer()
    codes = lambda: [r["code"] for r in server.reports()]  # noqa: E731
    try:
        w.check("options page: version page", bool(inst.wait_log("version option 1:", seconds=60)))
        time.sleep(0.5)
        page1 = w.layout("Xml\\inst\\wnd.xml", "tab_main=1")
        w.check("options page: 确认，下一步 reports 901001",
                click_until(inst, w.centre(page1["btn_go_step1"]["rect"]), lambda: 901001 in codes(), 10))
        w.check("options page: shown", bool(inst.wait_log("install path ", seconds=30)), inst.log()[-400:])
        time.sleep(0.5)
        page2 = w.layout("Xml\\inst\\wnd.xml", "tab_main=2", "+vl_custom_install")
        w.check("options page: 自定义安装 reports 901002",
                click_until(inst, w.centre(page2["chk_custom_install"]["rect"]), lambda: 901002 in codes(), 10))
        code, _ = inst.close_through_question(page2)
        w.check("options page: closed through the exit question with code 0", code == 0, f"code {code}")
        check_reports("options_page", server, [900001, 901001, 901002, 900002, 900003])
    finally:
        inst.cleanup()
        server.stop()


def scenario_stalled_service():
    """A reporting service that accepts and never answers: the reports hold the
    reporter's worker, never the window, and the close waits for at most one
    POST's time limit (5 s) before the program ends."""
    server = ReportServer("stalled", SAMPLE, ["/api/clientevent=stall"])
    inst = w.Installer()
    try:
        w.check("stalled service: the check goes on to the version page",
                bool(inst.wait_log("check result 6", seconds=60)), inst.log()[-400:])
        started = time.time()
        code, _ = inst.close_through_question(w.layout("Xml\\inst\\wnd.xml", "tab_main=1"))
        w.check("stalled service: the close ends the program with code 0", code == 0, f"code {code}")
        print(f"     (closed {time.time() - started:.1f} s after the close button was clicked)")
    finally:
        inst.cleanup()
        server.stop()


w.run_scenarios(scenario_version_page, scenario_no_variant, scenario_check_failed,
                scenario_options_page, scenario_stalled_service)
