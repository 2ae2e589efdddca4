#!/usr/bin/python3
"""The download and the progress page under Wine, with real clicks, against the
development server's sample catalogue: "立即安装" shows the progress page and
fetches every file of the variant while the figures move; "暂停" freezes them
and "继续" carries the same transfer on; a file that fails its MD5 shows
"下载失败" with "重新下载", which then finishes the download. Closing through
the exit question ends the process within a bound far below every stall limit
(printed as "close latency" figures). Screenshots of the running, paused and
failed states are saved.

usage: download_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR [--latency-only]
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from qira_wine import *  # noqa: E402,F401,F403
import qira_wine  # noqa: E402

qira_wine.init(sys.argv)
CATALOG = os.path.join(ROOT, "tools", "devserver", "catalog")
MODEL = "QIRA_model.bin"        # the catalogue's generated 64 MiB file
RATE = 4 << 20                  # served at 4 MiB/s: some 16 s to watch
CLOSE_BOUND = 3.0               # seconds; the stall limits are 30 s and 60 s


def wnd_layout(*selections):
    return layout("Xml\\inst\\wnd.xml", *selections)


def server_with(*switches):
    log = open(os.path.join(qira_wine.SHOTS, "devserver.log"), "w")
    proc = subprocess.Popen([qira_wine.DEVSERVER, "--port", str(PORT), "--catalog", CATALOG, *switches],
                            stdout=log, stderr=subprocess.STDOUT)
    time.sleep(1.5)  # the server digests the 64 MiB file before it listens
    return proc


def stop(server):
    server.terminate()
    server.wait()


def wine_drive_c():
    prefix = os.environ.get("WINEPREFIX") or os.path.join(ROOT, "build", "wineprefix")
    return os.path.join(prefix, "drive_c")


DOWNLOADED = []  # the temporary folders the runs wrote, as Linux paths


def unix_path(windows_path):
    """C:\\x -> the prefix's drive_c/x; Z:\\x -> /x (Wine's default drives)."""
    drive, rest = windows_path[0].upper(), windows_path[3:].replace("\\", "/")
    return os.path.join(wine_drive_c(), rest) if drive == "C" else "/" + rest


def temp_folder(inst):
    """The download's temporary folder, from the installer's log."""
    m = re.search(r"bytes, into (\S+)", inst.log())
    if not m:
        return None
    path = unix_path(m.group(1).strip())
    DOWNLOADED.append(path)
    return path


def clean_downloads():
    for path in DOWNLOADED + [os.path.join(wine_drive_c(), "QIRA_tmp")]:
        shutil.rmtree(path, ignore_errors=True)


def click_until(inst, point, predicate, seconds=5):
    """A click Wine drops on a busy prefix is tried again."""
    for _ in range(3):
        inst.click(point)
        if wait_for(predicate, seconds):
            return True
    return False


def to_progress_page(inst, name):
    """Version page, "确认，下一步", options page, "立即安装"."""
    check(f"{name}: check result 6", bool(inst.wait_log("check result 6")), inst.log()[-400:])
    inst.wait_log("version option 1:", seconds=10)
    time.sleep(0.5)
    click_until(inst, centre(wnd_layout("tab_main=1")["btn_go_step1"]["rect"]),
                lambda: "install button enabled" in inst.log(), 10)
    time.sleep(1.0)
    ok = click_until(inst, centre(wnd_layout("tab_main=2")["btn_go_step2"]["rect"]),
                     lambda: "download of " in inst.log(), 10)
    check(f"{name}: 立即安装 starts the download", bool(ok), inst.log()[-600:])
    if ok:
        temp_folder(inst)
    return ok


def figures(shot, inst):
    """The crop of the page's figures (speed, sizes, percentage, bar), as a file."""
    out = os.path.join(qira_wine.SHOTS, "crop_" + os.path.basename(shot))
    subprocess.run(["convert", shot, "-crop", f"{685 - 106}x{534 - 492}+{inst.x + 106}+{inst.y + 492}",
                    "+repage", out], check=True)
    return out


def pixels_differ(a, b):
    """How many pixels of two crops differ (PNG files carry times, so pixels are compared)."""
    out = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
    return int(float((out.stderr or "0").split()[0]))


def red_pixels(shot, inst, rect):
    """Pixels of "下载失败"'s red (#E90505) inside `rect` of the window."""
    x0, y0, x1, y1 = rect
    out = subprocess.run(["convert", shot, "-crop", f"{x1 - x0}x{y1 - y0}+{inst.x + x0}+{inst.y + y0}",
                          "+repage", "-fuzz", "20%", "-fill", "black", "+opaque", "#E90505",
                          "-fill", "white", "-opaque", "#E90505", "-format", "%[fx:mean*w*h]", "info:"],
                         capture_output=True, text=True).stdout.strip()
    return float(out or 0)


def close_and_time(inst, page):
    """btn_close, then "确认"; returns (exit code, seconds from the click on "确认"
    to the end of the process)."""
    for _ in range(3):
        inst.click(centre(page["btn_close"]["rect"]))
        if wait_for(inst.box, 10):
            break
    time.sleep(0.5)
    box = layout("xml\\msgbox.xml", "+lbl_caption", "+lbl_text", "+btn0", "+btn1")
    width, height = inst.size() or (819, 574)
    inst.locate()
    bx, by = centre(box["btn0"]["rect"])
    x = inst.x + (width - 333) // 2 + bx
    y = inst.y + (height - 203) // 2 + by
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.3)
    t0 = time.time()
    xdotool("click", "1")
    try:
        code = inst.proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        inst.proc.kill()
        return None, None
    return code, time.time() - t0


def scenario_download_pause_resume():
    clean_downloads()
    server = server_with("--file-fault", f"{MODEL}=rate:{RATE}")
    inst = Installer()
    try:
        if not to_progress_page(inst, "download"):
            return
        page = wnd_layout("tab_main=3")
        op = centre(page["tab_dl_op"]["rect"])
        check("download: the large file starts", bool(inst.wait_log("url:") and inst.wait_log(MODEL, seconds=20)))
        time.sleep(2.5)
        inst.locate()
        a = screenshot("download_running.png")
        time.sleep(2.0)
        b = screenshot("download_running_later.png")
        check("download: bar, percentage, speed and sizes move", pixels_differ(figures(a, inst), figures(b, inst)) > 0)

        inst.click(op)  # "暂停"
        time.sleep(2.0)
        p1 = screenshot("download_paused.png")
        time.sleep(2.0)
        p2 = screenshot("download_paused_later.png")
        check("download: 暂停 freezes the figures", pixels_differ(figures(p1, inst), figures(p2, inst)) == 0)
        check("download: still paused, no other request", requests_seen(f"/files/{MODEL}") == 1)

        inst.click(op)  # "继续"
        done = inst.wait_log("all package files in place", seconds=60)
        check("download: 继续 finishes every file", bool(done), inst.log()[-600:])
        check("download: the same transfer carried on", requests_seen(f"/files/{MODEL}") == 1)
        tmp = temp_folder(inst) or ""
        names = sorted(os.listdir(tmp)) if os.path.isdir(tmp) else []
        check("download: every file of the variant in place",
              names == ["QIRA_model.bin", "QIRA_runtime.dat", "QIRA_standard_setup.exe"], str(names))
        check("download: the large file has its size",
              os.path.getsize(os.path.join(tmp, MODEL)) == 64 << 20 if MODEL in names else False)
        screenshot("download_done.png")
        code, _ = close_and_time(inst, page)
        check("download: closed through the exit question", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        stop(server)
        clean_downloads()


def scenario_md5_failure_and_redownload():
    clean_downloads()
    # The first answer for the runtime file carries one wrong byte; the server
    # then serves the good file.
    server = server_with("--file-fault", "QIRA_runtime.dat=corrupt:100,times:1")
    inst = Installer()
    try:
        if not to_progress_page(inst, "md5 failure"):
            return
        page = wnd_layout("tab_main=3")
        check("md5 failure: logged", bool(inst.wait_log("md5 verify failed", seconds=20)), inst.log()[-600:])
        time.sleep(1.5)
        inst.locate()
        shot = screenshot("download_failed.png")
        check("md5 failure: 下载失败 in red", red_pixels(shot, inst, page["lbl_dl_stat"]["rect"]) > 20)
        check("md5 failure: no automatic retry", requests_seen("/files/QIRA_runtime.dat") == 1)
        inst.click(centre(page["tab_dl_op"]["rect"]))  # "重新下载"
        done = inst.wait_log("all package files in place", seconds=60)
        check("md5 failure: 重新下载 finishes the download", bool(done), inst.log()[-600:])
        check("md5 failure: only the failed file fetched again",
              requests_seen("/files/QIRA_runtime.dat") == 2 and
              requests_seen("/files/QIRA_standard_setup.exe") == 1)
        screenshot("download_redownloaded.png")
        code, _ = close_and_time(inst, page)
        check("md5 failure: closed", code == 0, f"code {code}")
    finally:
        inst.cleanup()
        stop(server)
        clean_downloads()


def scenario_close_latency():
    """Close from the exit question: on the check page with a silent service,
    during a download, during a pause."""
    figures_out = []
    for phase in ("check page, silent service", "during a download", "during a pause"):
        clean_downloads()
        if phase.startswith("check"):
            server = server_with("--fault", "/api/int_qira_requires=stall")
        else:
            server = server_with("--file-fault", f"{MODEL}=rate:{RATE}")
        inst = Installer()
        try:
            if phase.startswith("check"):
                time.sleep(3.0)
                page = wnd_layout("tab_main=0")
            else:
                if not to_progress_page(inst, phase):
                    continue
                inst.wait_log(MODEL, seconds=20)
                time.sleep(2.0)
                page = wnd_layout("tab_main=3")
                if phase.endswith("pause"):
                    inst.click(centre(page["tab_dl_op"]["rect"]))
                    time.sleep(2.0)
            code, seconds = close_and_time(inst, page)
            check(f"close {phase}: ends within {CLOSE_BOUND} s", seconds is not None and seconds < CLOSE_BOUND,
                  f"{seconds}")
            if seconds is not None:
                figures_out.append(f"{phase} {seconds:.2f} s")
        finally:
            inst.cleanup()
            stop(server)
            clean_downloads()
    print("close latency (click on 确认 to process end; target < 1 s): " + "; ".join(figures_out), flush=True)


if "--latency-only" in sys.argv:
    run_scenarios(scenario_close_latency)
run_scenarios(scenario_download_pause_resume, scenario_md5_failure_and_redownload, scenario_close_latency)
