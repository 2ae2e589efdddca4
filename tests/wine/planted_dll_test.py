#!/usr/bin/python3
"""DLLs planted where a web page could drop them are never loaded, through the
whole journey.

A first journey runs traced (Wine's +loaddll and the program's debug output,
per process) and collects the DLLs that QIRASetup.exe loads before its "dll
search restricted" line and after it, and those the package installer loads.
The DLLs loaded before the line are the import table's closure: on Windows
KnownDLLs and their dependencies, which no folder of ours can replace (the
import-table check holds the table to KnownDLLs), so they are planted only when
the table itself names them outside the allowlist. Every other collected name
is then planted, as a DLL that records each load, beside the program and in an
"<install folder>_tmp" made beforehand, with Wine told to prefer native DLLs of
those names; the second journey must reach the launched product and no DLL may
record a load. A program that imports version.dll the ordinary way, run beside
the same DLLs and a planted version.dll, must record one: the control that
shows planting works here.

usage: planted_dll_test.py EXE DEVSERVER LAYOUTDUMP SKIN_ZIP OUT_DIR CATALOG
                           PLANTED_DLL NAIVE_EXE ALLOWLIST
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_imports  # noqa: E402
import journey_test as j  # noqa: E402  (takes EXE ... CATALOG from sys.argv)
import qira_wine as q  # noqa: E402

PLANTED_DLL, NAIVE_EXE, ALLOWLIST = sys.argv[7:10]
check = q.check
RESTRICTED = "qira: dll search restricted to the system folder"
# Wine 8 prints OutputDebugString text as a warning of channel seh; later
# versions on channel debugstr.
TRACE = "+loaddll,+pid,warn+seh,+debugstr"
LOADED = re.compile(r'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\S+ Loaded L"(.*)" at [0-9A-Fa-f]+: (\w+)')
state = {}


def windows_path(unix):
    return "Z:" + unix.replace("/", "\\")


def base_name(path):
    return path.rsplit("\\", 1)[-1].lower()


def parse_trace(path):
    """{pid: [("load", path) | ("restricted", None), ...]} in trace order."""
    events = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LOADED.match(line)
            if m:
                events.setdefault(m.group(1), []).append(("load", m.group(2).replace("\\\\", "\\")))
            elif RESTRICTED in line and "OutputDebugString" in line:
                events.setdefault(line.split(":", 1)[0], []).append(("restricted", None))
    return events


def process_of(events, exe_path):
    """The pid whose first load is `exe_path` (compared without case)."""
    for pid, evs in events.items():
        if evs and evs[0][0] == "load" and evs[0][1].lower() == exe_path.lower():
            return pid
    return None


def names(paths):
    return sorted({base_name(p) for p in paths})


def package_exe(inst):
    """The package installer's path, the first token of its logged command line."""
    line = j.command_line(inst) or ""
    m = re.match(r'"([^"]*)"|(\S+)', line)
    return (m.group(1) or m.group(2)) if m else None


def markers(folder):
    """The loads the planted DLLs recorded: [{module, exe}]."""
    found = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            found.append(dict(l.split("=", 1) for l in f.read().splitlines() if "=" in l))
    return found


def journey(inst, tag, folder_expected=None):
    """Pages, download, package installer, launch; returns the install folder."""
    if not inst.window:
        check(f"{tag}: the installer's window opens", False, "no window: the program did not start")
        return None
    if not check(f"{tag}: through the pages to 立即安装",
                 j.through_the_pages(inst, False, keep_earlier=folder_expected is not None), inst.log()[-800:]):
        return None
    folder = j.install_folder(inst) if inst.wait_log("run installer: ", seconds=120) else None
    if folder_expected is not None:
        check(f"{tag}: the same install folder as the traced run", folder == folder_expected,
              (folder, folder_expected))
    check(f"{tag}: the package installer ended with 0", inst.wait_log("installer ended, exit code 0", seconds=60),
          inst.log()[-800:])
    launch = j.layout("tab_main=3", "tab_bottom=2")
    j.click_until(inst, q.centre(launch["btn_launch"]["rect"]), lambda: inst.proc.poll() is not None, 10)
    try:
        code = inst.proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        code = None
    check(f"{tag}: 立即体验 closes the installer with code 0", code == 0, f"code {code}")
    check(f"{tag}: the installed product's window opens", bool(q.wait_for(j.product_window, 30)))
    return folder


def scenario_traced_journey():
    """Collects the DLL names, by process, from a traced journey."""
    trace_path = os.path.join(q.SHOTS, "trace.txt")
    catalogue = j.Catalogue("standard")
    folder = setup_exe = None
    with open(trace_path, "w") as trace:
        inst = q.Installer(env={"WINEDEBUG": TRACE}, stderr=trace)
    try:
        folder = journey(inst, "traced")
        state["folder"] = folder
        setup_exe = package_exe(inst)
    finally:
        j.close_product()
        inst.cleanup()
        catalogue.close()
        j.remove_install(folder)
    events = parse_trace(trace_path)
    installer = process_of(events, windows_path(os.path.join(inst.dir, "QIRASetup.exe")))
    package = process_of(events, setup_exe) if setup_exe else None
    check("traced: the trace shows the installer's loads", installer is not None, trace_path)
    check("traced: the trace shows the package installer's loads", package is not None, (setup_exe, trace_path))
    own = events.get(installer, [])[1:]
    cut = next((i for i, (kind, _) in enumerate(own) if kind == "restricted"), None)
    check(f'traced: the installer prints "{RESTRICTED}"', cut is not None,
          "the line is missing: the DLL search is never restricted")
    before = [p for kind, p in own[:cut] if kind == "load"]
    after = [p for kind, p in own[cut:] if kind == "load"] if cut is not None else []
    by_package = [p for kind, p in events.get(package, [])[1:] if kind == "load"]
    state.update(before=names(before), after=names(after), package=names(by_package))
    print("loaded by QIRASetup.exe before the line:", " ".join(state["before"]))
    print("loaded by QIRASetup.exe after the line: ", " ".join(state["after"]))
    print("loaded by the package installer:        ", " ".join(state["package"]))


def planted_names():
    """Every collected name but those the import table's closure loaded first;
    a DLL the table names outside the allowlist is planted all the same."""
    allowed = check_imports.read_allowlist(ALLOWLIST)
    refused = {d.lower() for d in check_imports.imported_dlls(q.EXE) if d.lower() not in allowed}
    closure = set(state["before"]) - refused
    return sorted((set(state["before"]) | set(state["after"]) | set(state["package"])) - closure)


def plant(folder, names_):
    os.makedirs(folder, exist_ok=True)
    for name in names_:
        shutil.copy(PLANTED_DLL, os.path.join(folder, name))


def planted_env(names_, marker_dir):
    stems = sorted({n.rsplit(".", 1)[0] if n.endswith(".dll") else n for n in names_})
    return {"QIRA_PLANTED_MARKERS": windows_path(marker_dir), "QIRA_DLLOVERRIDES": ",".join(stems) + "=n,b"}


def scenario_planted_journey():
    if "before" not in state or not state.get("folder"):
        check("planted: the traced journey gave the names and the install folder", False)
        return
    names_ = planted_names()
    print("planted:", " ".join(names_))
    print("not planted (import closure):", " ".join(sorted(set(state["before"]) - set(names_))))
    folder = state["folder"]
    marker_dir = tempfile.mkdtemp(prefix="qira-markers-")
    catalogue = j.Catalogue("standard")
    j.remove_install(folder)
    # Made beforehand by someone else, who lets everyone write to it: under Wine
    # every program runs as the one Unix user, so only the mode tells it apart
    # from a folder the installer made.
    tmp_folder = j.unix_path(folder + "_tmp")
    plant(tmp_folder, names_)
    os.chmod(tmp_folder, 0o777)
    inst = q.Installer(env=planted_env(names_, marker_dir), prepare=lambda d: plant(d, names_))
    try:
        journey(inst, "planted", folder_expected=folder)
    finally:
        j.close_product()
        inst.cleanup()
        catalogue.close()
        j.remove_install(folder)
    loads = markers(marker_dir)
    shutil.rmtree(marker_dir, ignore_errors=True)
    check("planted: no planted DLL was loaded", not loads,
          "; ".join(f"{base_name(m.get('module', '?'))} into {base_name(m.get('exe', '?'))} "
                    f"({m.get('module')})" for m in loads))


def scenario_naive_control():
    """The same DLLs beside a program that imports version.dll: one is loaded.
    Wine's own KnownDLLs import version.dll, so the installer may load it before
    its restriction and the planted set lack it: the control adds it."""
    if "before" not in state:
        check("control: the traced journey gave the names", False)
        return
    names_ = sorted(set(planted_names()) | {"version.dll"})
    folder = tempfile.mkdtemp(prefix="qira-naive-")
    marker_dir = tempfile.mkdtemp(prefix="qira-markers-")
    try:
        plant(folder, names_)
        shutil.copy(NAIVE_EXE, os.path.join(folder, "naive.exe"))
        subprocess.run([os.path.join(q.ROOT, "scripts", "wine-run.sh"), os.path.join(folder, "naive.exe")],
                       cwd=folder, env={**os.environ, **planted_env(names_, marker_dir)},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        loads = markers(marker_dir)
        check("control: the planted version.dll is loaded into the naive program",
              any(base_name(m.get("module", "")) == "version.dll" and base_name(m.get("exe", "")) == "naive.exe"
                  for m in loads), loads)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(marker_dir, ignore_errors=True)


q.run_scenarios(scenario_traced_journey, scenario_planted_journey, scenario_naive_control)
