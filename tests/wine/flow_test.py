#!/usr/bin/python3
"""The installer window's flow under Wine, with real clicks, against the
development server: the version page, the no-variant panel with its re-check,
and the failed panel when the service is unreachable. Saves a screenshot of
each outcome.

usage: flow_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR
"""
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from qira_wine import *  # noqa: E402,F401,F403
import qira_wine  # noqa: E402

qira_wine.init(sys.argv)

def scenario_version_page():
    server = devserver(os.path.join(ROOT, "tools", "devserver", "catalog"))
    inst = Installer()
    try:
        check("version page: window appears", bool(inst.window))
        check("version page: check result 6", bool(inst.wait_log("check result 6")), inst.log()[-500:])
        # The options are logged just after the result, and the log is read while the
        # installer runs: wait for the last one rather than read between the lines.
        inst.wait_log("version option 1:", seconds=10)
        log = inst.log()
        check("version page: 标准版 listed with 4 GB", "version option 0: QIRA 标准版, 需要内存 4 GB." in log, log[-800:])
        check("version page: 专业版 listed with 8 GB", "version option 1: QIRA 专业版, 需要内存 8 GB." in log, log[-800:])
        check("version page: 旗舰版 does not fit", "QIRA 旗舰版" not in log)
        check("version page: configuration of variant 0 asked",
              requests_seen("/config/standard?a=28&u=1110&v=") == 1)
        time.sleep(1.5)
        shot = screenshot("flow_version_page.png")
        inst.locate()
        check("version page: window is drawn", distinct_colours(shot, inst.x, inst.y, 819, 574) > 100)
        code, _ = inst.close_through_question(layout("Xml\\inst\\wnd.xml", "tab_main=1"),
                                              "flow_exit_question.png")
        check("version page: closed through the exit question with code 0", code == 0, f"code {code}")
        check("version page: log ends with Log uninit", inst.log().rstrip().endswith("Log uninit"))
    finally:
        inst.cleanup()
        server.terminate()
        server.wait()


def scenario_no_model():
    catalog = tempfile.mkdtemp(prefix="qira-catalog-")
    with open(os.path.join(catalog, "requires.json"), "w") as f:
        json.dump({"requires": [{"title": "QIRA 特别版", "cpu": ["no-such-processor"],
                                 "memory": 1, "download_config": "http://127.0.0.1:1/x"}]}, f)
    server = devserver(catalog)
    inst = Installer()
    try:
        check("no variant: check result 4", bool(inst.wait_log("check result 4")), inst.log()[-500:])
        time.sleep(1.0)
        screenshot("flow_no_model.png")
        panel = layout("Xml\\inst\\wnd.xml", "tab_check_bottom=2")
        inst.click(centre(panel["btn_recheck2"]["rect"]))
        check("no variant: btn_recheck2 checks again", bool(inst.wait_log("check result 4", 2)))
        time.sleep(0.5)
        check("no variant: the service was asked twice", requests_seen("/api/int_qira_requires") == 2)
        code, _ = inst.close_through_question(panel)
        check("no variant: closed with code 0", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        server.terminate()
        server.wait()
        shutil.rmtree(catalog, ignore_errors=True)


def scenario_unreachable():
    inst = Installer()
    try:
        check("unreachable: check result 3", bool(inst.wait_log("check result 3")), inst.log()[-500:])
        check("unreachable: the request failure is logged", "RequestModelEvnConfig FAIL" in inst.log())
        time.sleep(1.0)
        screenshot("flow_failed.png")
        code, _ = inst.close_through_question(layout("Xml\\inst\\wnd.xml", "tab_check_bottom=1"))
        check("unreachable: closed with code 0", code == 0, f"code {code}")
    finally:
        inst.cleanup()


qira_wine.run_scenarios(scenario_version_page, scenario_no_model, scenario_unreachable)
