#!/usr/bin/python3
"""Usage reports of the installer under Wine, as the development server
receives them: the event codes of each check-page journey in order, each signed
with a signature that verifies and carrying the program's real pcid and version.

usage: report_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP IDENTITY_PROBE OUT_DIR
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from installer_session import (ROOT, DevServer, Installer, WINE_RUN, centre, layout,  # noqa: E402
                               wait_for)

EXE, DEVSERVER, LAYOUTDUMP, SKIN, PROBE, OUT = sys.argv[1:7]
PORT = int(os.environ.get("QIRA_DEV_PORT", "18080"))  # the build's reporting host
os.makedirs(OUT, exist_ok=True)
results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name + ("" if ok or not detail else f"  ({detail})"), flush=True)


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
        subprocess.run([WINE_RUN, probe, "out.txt"], cwd=work, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        with open(os.path.join(work, "out.txt")) as f:
            return dict(line.strip().split("=", 1) for line in f if "=" in line)["pcid"]
    finally:
        shutil.rmtree(work, ignore_errors=True)


VERSION = file_version(EXE)
PCID = machine_pcid()
WINDOW = layout(LAYOUTDUMP, SKIN, "Xml\\inst\\wnd.xml")
# The box as the exit question shows it: caption, text and both buttons.
BOX = layout(LAYOUTDUMP, SKIN, "xml\\msgbox.xml", "+lbl_caption", "+lbl_text", "+btn0", "+btn1")


def check_reports(name, server, expected_codes):
    # 900003 is sent while the window is destroyed: it is on record once the
    # program has exited, but give a slow prefix a moment.
    wait_for(lambda: len(server.reports()) >= len(expected_codes), 10)
    reports = server.reports()
    with open(os.path.join(OUT, f"reports_{name}.json"), "w") as f:
        json.dump(reports, f, indent=1, ensure_ascii=False)
    codes = [r["code"] for r in reports]
    check(f"{name}: event codes {expected_codes}", codes == expected_codes, f"got {codes}")
    check(f"{name}: all to /api/clientevent", all(r["path"] == "/api/clientevent" for r in reports))
    bad = [r for r in reports if not (r["readable"] and r["signature_ok"])]
    check(f"{name}: every signature verifies", not bad, json.dumps(bad)[:400])
    wrong = [r["body"] for r in reports
             if not r["body"] or (r["body"]["a"], r["body"]["u"], r["body"]["p"], r["body"]["v"]) !=
             (28, 1110, PCID, VERSION)]
    check(f"{name}: appid 28, unionid 1110, the machine's pcid and version {VERSION}", not wrong,
          f"pcid {PCID}: {json.dumps(wrong)[:400]}")


def journey(name, catalog, faults, result_text, panel_selection, expected_codes):
    server = DevServer(DEVSERVER, PORT, os.path.join(OUT, f"devserver_{name}.log"), catalog, faults)
    inst = Installer(EXE)
    try:
        check(f"{name}: window appears", bool(inst.wait_window()))
        check(f"{name}: {result_text}", bool(inst.wait_log(result_text, seconds=60)), inst.log()[-400:])
        time.sleep(1.0)
        page = layout(LAYOUTDUMP, SKIN, "Xml\\inst\\wnd.xml", panel_selection)
        code = inst.close_through_question(centre(page["btn_close"]["rect"]), centre(BOX["btn0"]["rect"]))
        check(f"{name}: closed through the exit question with code 0", code == 0, f"code {code}")
        check_reports(name, server, expected_codes)
    finally:
        inst.cleanup()
        server.stop()


def main():
    check("the identity probe gives a pcid", len(PCID) == 32, PCID)
    sample = os.path.join(ROOT, "tools", "devserver", "catalog")
    no_model = tempfile.mkdtemp(prefix="qira-catalog-")
    with open(os.path.join(no_model, "requires.json"), "w") as f:
        json.dump({"requires": [{"title": "QIRA 特别版", "cpu": ["no-such-processor"],
                                 "memory": 1, "download_config": "http://127.0.0.1:1/x"}]}, f)
    scenarios = [
        ("version_page", sample, [], "check result 6", "tab_main=1", [900001, 900002, 900003]),
        ("no_variant", no_model, [], "check result 4", "tab_check_bottom=2",
         [900001, 901105, 900002, 900003]),
        ("check_failed", sample, ["/api/int_qira_requires=500:<html>down</html>"], "check result 3",
         "tab_check_bottom=1", [900001, 901104, 900002, 900003]),
    ]
    compositor = subprocess.Popen(["xcompmgr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) \
        if shutil.which("xcompmgr") else None
    try:
        for scenario in scenarios:
            try:
                journey(*scenario)
            except Exception as e:  # a broken scenario fails, the others still run
                check(scenario[0], False, repr(e))
    finally:
        shutil.rmtree(no_model, ignore_errors=True)
        if compositor:
            compositor.terminate()
            compositor.wait()
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
