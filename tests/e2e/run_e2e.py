"""Runs end-to-end scenarios against the built velmar (see README.md).

usage: run_e2e.py --bin-dir DIR --drag-source PATH --work DIR (--list | SCENARIO...)

Each scenario runs on its own X server (Xvfb, a free display number) with a
fresh private settings folder; its screenshots and logs stay in
WORK/SCENARIO. On success the screenshots are removed unless --keep is given;
on failure they are kept as PNG files for a person to look at.
"""

import argparse
import glob
import importlib.util
import os
import shutil
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402
from registry import SCENARIOS, SCREENS, SERIAL  # noqa: E402


def load_scenarios():
    for path in sorted(glob.glob(os.path.join(HERE, "scenarios_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        found = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)


def run_one(name, args, tools):
    work = os.path.join(args.work, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    screen = SCREENS.get(name, harness.SCREEN)
    xvfb, display = harness.free_display(screen)
    session = harness.Session(tools, work, display, screen)
    started = time.monotonic()
    ok = False
    try:
        SCENARIOS[name](session)
        ok = True
    except harness.Failure as error:
        print("FAIL %s: %s" % (name, error), flush=True)
    except Exception:
        print("FAIL %s:" % name, flush=True)
        traceback.print_exc()
    finally:
        session.close()
        xvfb.terminate()
        xvfb.wait()
    for ppm in sorted(glob.glob(os.path.join(work, "*.ppm"))):
        if not ok or args.keep:
            harness.save_png(ppm, ppm[:-4] + ".png")
        os.remove(ppm)
    print("%s %s (%.1f s)%s" % ("ok" if ok else "FAILED", name, time.monotonic() - started,
                                "" if ok else "; screenshots and velmar.log in " + work), flush=True)
    return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir")
    parser.add_argument("--drag-source")
    parser.add_argument("--work")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--list-serial", action="store_true", help="the scenarios that must run alone")
    parser.add_argument("--keep", action="store_true", help="keep screenshots (PNG) of passing scenarios")
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    load_scenarios()
    if args.list or args.list_serial:
        print("\n".join(n for n in SCENARIOS if args.list or n in SERIAL))
        return 0
    if not (args.bin_dir and args.drag_source and args.work):
        parser.error("--bin-dir, --drag-source and --work are needed to run scenarios")
    for tool in ("Xvfb", "xdpyinfo", "xdotool", "xclip", "import", "convert"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed (tools/install-deps installs it)" % tool)
            return 77
    unknown = [n for n in args.scenarios if n not in SCENARIOS]
    if unknown:
        parser.error("unknown scenarios: %s" % ", ".join(unknown))
    tools = harness.Tools(os.path.abspath(args.bin_dir), os.path.abspath(args.drag_source))
    names = args.scenarios or list(SCENARIOS)
    failed = [n for n in names if not run_one(n, args, tools)]
    print("%d passed, %d failed" % (len(names) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
