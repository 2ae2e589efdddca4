#!/usr/bin/python3
"""The installer on screens of 125 %, 150 % and 200 % under Wine (the
prefix's LogPixels at 120, 144 and 192 DPI, put back afterwards): the window
is the skin's size scaled, the custom panel grows it to the scaled 698, real
clicks at scaled positions work the same controls and the exit question, and
at 200 % the whole journey runs to the launch. At 150 % a screen reader finds
the controls where they are on screen, and the keyboard alone reaches the
options page with the focus ring drawn at the scale. Saves screenshots of the
version, options, progress and launch pages at 192 DPI (dpi192_*.png), and
of the options page at each scale, to look at beside the 96-DPI ones of the
journey test. The screen must hold the window at 200 % (2560 x 1600).

usage: dpi_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP SCREENSHOT_DIR CATALOG CLIENT
CLIENT is tests/wine/accessible_client_win.cpp's program.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey_test as j  # noqa: E402  (takes the same arguments)
import qira_wine as q  # noqa: E402

check = q.check
CLIENT = sys.argv[7]
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


def wine_reg(*args):
    env_script = os.path.join(q.ROOT, "scripts", "wine-env.sh")
    subprocess.run(["bash", "-c", f'. "{env_script}"; wine reg "$@"', "reg", *args],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


class ScreenDpi:
    """The prefix's screen at `dpi` while in use; 96 (no value) again after."""

    def __init__(self, dpi):
        self.dpi = dpi

    def __enter__(self):
        wine_reg("add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(self.dpi), "/f")
        return self

    def __exit__(self, *exc):
        wine_reg("delete", DESKTOP_KEY, "/v", "LogPixels", "/f")

    def edge(self, v):
        """The window's rounding of a 96-DPI coordinate: halves up."""
        return (v * self.dpi + 48) // 96

    def centre(self, rect):
        return q.centre([self.edge(v) for v in rect])


def box(screen):
    """The message box: visible, untitled, 333 x 203 scaled."""
    size = f"{screen.edge(333)}x{screen.edge(203)}"
    for w in q.xdotool("search", "--onlyvisible", "--name", "").split():
        if size in q.xdotool("getwindowgeometry", w) and not q.xdotool("getwindowname", w):
            return w
    return None


def to_options(inst, screen, tag):
    """Version page, then the options page with the custom panel open."""
    if not check(f"{tag}: the check passes", inst.wait_log("check result 6", seconds=60), inst.log()[-600:]):
        return False
    time.sleep(1.0)
    if screen.dpi == 192:
        q.screenshot("dpi192_version.png")
    check(f"{tag}: 确认，下一步 at its scaled place opens the options page",
          j.click_until(inst, screen.centre(j.layout("tab_main=1")["btn_go_step1"]["rect"]),
                        lambda: "install path " in inst.log(), 10), inst.log()[-600:])
    time.sleep(1.0)
    grown = (screen.edge(819), screen.edge(698))
    check(f"{tag}: the custom panel grows the window to {grown}",
          j.click_until(inst, screen.centre(j.layout("tab_main=2")["chk_custom_install"]["rect"]),
                        lambda: inst.size() == grown, 10), inst.size())
    time.sleep(0.5)
    q.screenshot(f"dpi{screen.dpi}_options.png")
    return True


def scenario_sizes_clicks_and_exit_question():
    """125 % and 150 %: sizes, the options page and the exit question."""
    for dpi in (120, 144):
        tag = f"{dpi} DPI"
        with ScreenDpi(dpi) as screen:
            catalogue = j.Catalogue("pro")
            inst = q.Installer()
            try:
                want = (screen.edge(819), screen.edge(574))
                check(f"{tag}: the window is {want}", inst.size() == want, inst.size())
                if not to_options(inst, screen, tag):
                    continue
                close = screen.centre(j.layout("tab_main=2", "+vl_custom_install", size="819,698")["btn_close"]["rect"])
                check(f"{tag}: the exit question opens at its scaled size",
                      j.click_until(inst, close, lambda: box(screen), 10))
                time.sleep(0.5)
                buttons = q.layout("xml\\msgbox.xml", "+lbl_caption", "+lbl_text", "+btn0", "+btn1")
                width, height = inst.size()
                offset = ((width - screen.edge(333)) // 2, (height - screen.edge(203)) // 2)
                for _ in range(3):
                    inst.click(screen.centre(buttons["btn0"]["rect"]), offset)
                    if q.wait_for(lambda: inst.proc.poll() is not None, 5):
                        break
                code = inst.proc.wait(timeout=20) if inst.proc.poll() is None else inst.proc.returncode
                check(f"{tag}: 确认 at its scaled place closes the installer with 0", code == 0, f"code {code}")
            finally:
                inst.cleanup()
                catalogue.close()


def reader(*commands):
    """The screen reader client's output lines for `commands` on the installer."""
    run = subprocess.run([os.path.join(q.ROOT, "scripts", "wine-run.sh"), CLIENT, "window", "QIRAWebInstWndCls",
                          *commands], capture_output=True, timeout=120)
    return run.stdout.decode("utf-8", errors="replace").splitlines()


def scenario_reader_and_keyboard_at_150_percent():
    """144 DPI: accLocation and accHitTest in screen pixels; Tab to
    确认，下一步 shows the focus ring, Space opens the options page."""
    with ScreenDpi(144) as screen:
        catalogue = j.Catalogue("pro")
        inst = q.Installer()
        try:
            if not check("reader: the check passes", inst.wait_log("check result 6", seconds=60), inst.log()[-600:]):
                return
            time.sleep(1.0)
            ids = [line.split(" ", 5)[1] for line in reader("tree")
                   if line.startswith("child ") and line.split(" ", 4)[4].startswith("确认，下一步")]
            if not check("reader: 确认，下一步 is in the tree", len(ids) == 1, ids):
                return
            inst.locate()
            rect = [screen.edge(v) for v in j.layout("tab_main=1")["btn_go_step1"]["rect"]]
            want = [inst.x + rect[0], inst.y + rect[1], rect[2] - rect[0], rect[3] - rect[1]]
            centre = (inst.x + (rect[0] + rect[2]) // 2, inst.y + (rect[1] + rect[3]) // 2)
            lines = reader("where", ids[0], "hit", str(centre[0]), str(centre[1]))
            where = [int(v) for v in lines[0].split()[3:]] if lines and lines[0].startswith("where") else None
            check("reader: its place is the scaled one on screen", where == want, (where, want))
            hit = lines[1].split() if len(lines) > 1 else []
            check("reader: a hit test at its scaled centre finds it", hit[-1:] == [ids[0]], lines)
            j.keys(inst, "Tab", "Tab", "Tab", "Tab")  # minimise, close, the variant, 确认，下一步
            q.screenshot("dpi144_focus.png")
            j.keys(inst, "space")
            check("keyboard: Space on 确认，下一步 opens the options page",
                  q.wait_for(lambda: "install path " in inst.log(), 10), inst.log()[-600:])
        finally:
            inst.cleanup()
            catalogue.close()


def scenario_journey_at_200_percent():
    """192 DPI: the journey to the launch, with screenshots of each page."""
    with ScreenDpi(192) as screen:
        catalogue = j.Catalogue("pro", behaviour="delay_ms=4000\n")
        inst = q.Installer()
        folder = None
        try:
            check("192 DPI: the window is 1638 x 1148", inst.size() == (1638, 1148), inst.size())
            if not to_options(inst, screen, "192 DPI"):
                return
            expanded = j.layout("tab_main=2", "+vl_custom_install", size="819,698")
            check("192 DPI: 立即安装 starts the download",
                  j.click_until(inst, screen.centre(expanded["btn_go_step2"]["rect"]),
                                lambda: "BeginDownload" in inst.log(), 10), inst.log()[-600:])
            time.sleep(1.5)
            check("192 DPI: the window is back to 1638 x 1148", inst.size() == (1638, 1148), inst.size())
            q.screenshot("dpi192_progress.png")
            check("192 DPI: the installer ended with 0",
                  inst.wait_log("installer ended, exit code 0", seconds=180), inst.log()[-600:])
            folder = j.install_folder(inst)
            time.sleep(1.5)
            q.screenshot("dpi192_launch.png")
            launch = j.layout("tab_main=3", "tab_bottom=2")["btn_launch"]["rect"]
            j.click_until(inst, screen.centre(launch), lambda: inst.proc.poll() is not None)
            code = inst.proc.wait(timeout=30) if inst.proc.poll() is None else inst.proc.returncode
            check("192 DPI: 立即体验 closes the installer with 0", code == 0, f"code {code}")
            check("192 DPI: the product's window opens", bool(q.wait_for(j.product_window, 30)))
        finally:
            j.close_product()
            inst.cleanup()
            catalogue.close()
            j.remove_install(folder)


if __name__ == "__main__":
    q.run_scenarios(scenario_sizes_clicks_and_exit_question, scenario_reader_and_keyboard_at_150_percent,
                    scenario_journey_at_200_percent)
