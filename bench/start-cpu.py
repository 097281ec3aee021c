#!/usr/bin/python3
"""Processor time of a start: from process start to the window's first picture.

Starts each program in turn (interleaved, so that the machine's load falls on all alike)
on its own Xvfb display with openbox and a private session bus, with bench/first-put.c
preloaded: at the first image the program sends to the X server it notes the process's
processor time (all threads), the wall time since its start-up code began and the page
faults, and ends the program. Prints the medians.

Usage: bench/start-cpu.py [--runs N] [--display :N] [PROGRAM ...]
The programs default to build-bench's tinora and bare-editor (build them first, in Release).
Each start gets a fresh state folder (no recovery copies); the cache folder is shared, as a
user's is, and one whole start of each program before the timed ones leaves in it what the
program keeps there (Tinora's toolbar pictures). Needs cc, xvfb, openbox, dbus.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_PROGRAMS = [os.path.join(ROOT, "build-bench", "src", "app", "tinora"),
                    os.path.join(ROOT, "build-bench", "bench", "bare-editor")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--display", default=None, help="default: the first free of :150-:199")
    parser.add_argument("programs", nargs="*", default=DEFAULT_PROGRAMS)
    args = parser.parse_args()
    if args.display is None:
        free = [n for n in range(150, 200) if not os.path.exists(f"/tmp/.X{n}-lock")]
        if not free:
            sys.exit("no free display among :150-:199; name one with --display")
        args.display = f":{free[0]}"

    scratch = tempfile.mkdtemp(prefix="tinora-startcpu-")
    started = []
    try:
        shim = os.path.join(scratch, "first-put.so")
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim,
                        os.path.join(ROOT, "bench", "first-put.c"), "-ldl"], check=True)
        env = dict(os.environ)
        env.update(DISPLAY=args.display, HOME=scratch, XDG_RUNTIME_DIR=scratch,
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"), LC_ALL="C.UTF-8")
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("SESSION_MANAGER", None)
        started.append(subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1)
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], env=env, capture_output=True, text=True,
                             check=True).stdout.split()
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        started.append(int(bus[1]))
        started.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
        time.sleep(1)
        # One whole start of each first, as a user's earlier one: it leaves what a program
        # keeps in the cache folder.
        for program in args.programs:
            process = subprocess.Popen([program], env=dict(env, XDG_STATE_HOME=scratch),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(3)
            process.terminate()
            process.wait()
        env["LD_PRELOAD"] = shim
        mark = os.path.join(scratch, "mark")
        env["FIRST_PUT_OUT"] = mark
        results = {program: [] for program in args.programs}
        for run in range(args.runs + 1):  # run 0 is untimed
            for program in args.programs:
                state = tempfile.mkdtemp(dir=scratch)
                if os.path.exists(mark):
                    os.unlink(mark)
                subprocess.run([program], env=dict(env, XDG_STATE_HOME=state),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
                shutil.rmtree(state, True)
                with open(mark) as f:
                    cpu, wall, faults = f.read().split()
                if run > 0:
                    results[program].append((float(cpu), float(wall), int(faults)))
        print(f"{'program':<20} {'processor time':>16} {'wall time':>12} {'page faults':>12}")
        for program, values in results.items():
            print(f"{os.path.basename(program):<20} "
                  f"{statistics.median(v[0] for v in values):13.1f} ms "
                  f"{statistics.median(v[1] for v in values):9.1f} ms "
                  f"{statistics.median(v[2] for v in values):12.0f}")
        print(f"(medians of {args.runs} starts to the first picture)")
    finally:
        for process in reversed(started):
            if isinstance(process, int):
                os.kill(process, signal.SIGTERM)
            else:
                process.kill()
                process.wait()
        shutil.rmtree(scratch, True)


if __name__ == "__main__":
    main()
