#!/usr/bin/env python3
"""Measures both games on the SDL backend (run through bench/run.sh, which provides the display)."""
import math
import os
import subprocess
import sys
import time

FRAMES = 750     # frames the pacing and work figures are taken over
SKIPPED = 20     # start-up frames left out
CPU_SECONDS = 10


def percentile(values, p):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(p / 100 * len(ordered)) - 1)]


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True, timeout=10)


def wait_for_window(pid):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True)
        if found.stdout.strip():
            return
        time.sleep(0.05)
    sys.exit("bench: no window from pid %d" % pid)


def measure_sdl(build, tmp, game):
    log = os.path.join(tmp, game + ".bench")
    env = dict(os.environ, DROP_BENCH_LOG=log)
    started = time.monotonic_ns()
    process = subprocess.Popen([os.path.join(build, game, game)], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_window(process.pid)
    if game == "flipdrop":
        xdotool("key", "s")  # play, not the waiting screen
    time.sleep(2)
    ticks0, wall0 = cpu_ticks(process.pid), time.monotonic()
    time.sleep(CPU_SECONDS)
    ticks1, wall1 = cpu_ticks(process.pid), time.monotonic()
    cpu = (ticks1 - ticks0) / os.sysconf("SC_CLK_TCK") / (wall1 - wall0)
    # enough frames for the pacing figures (flipdrop runs at 30 a second)
    frame_seconds = {"flipdrop": 0.034, "piecedrop": 0.0134}[game]
    time.sleep(max(0.0, (SKIPPED + FRAMES + 60) * frame_seconds - 2 - CPU_SECONDS))
    rss = peak_rss_kb(process.pid)
    if game == "flipdrop":
        xdotool("keydown", "Escape")  # Esc is read held
        process.wait(timeout=5)
        xdotool("keyup", "Escape")
    else:
        xdotool("key", "Escape")
        process.wait(timeout=5)

    first_shown, frames = None, []
    with open(log) as f:
        for line in f:
            words = line.split()
            if words[0] == "first_shown":
                first_shown = int(words[1])
            elif words[0] == "frame":
                frames.append(tuple(int(w) for w in words[1:]))
    frames = frames[SKIPPED:SKIPPED + FRAMES]
    if len(frames) < FRAMES:
        sys.exit("bench: %s showed only %d frames" % (game, len(frames)))
    signed = [(shown - deadline) / 1e6 for work, deadline, sent, shown in frames]
    off = [abs(o) for o in signed]
    early = [-o for o in signed if o < 0]
    late = [o for o in signed if o >= 0]
    work = [w / 1e6 for w, *_ in frames]
    slot = {"flipdrop": 1000 / 60, "piecedrop": 13}[game]
    return {
        "pacing": (percentile(off, 50), percentile(off, 99), max(off)),
        "early": (len(early), max(early, default=0.0)),
        "late": (percentile(late, 50), percentile(late, 99), max(late)) if late else (0, 0, 0),
        "late_by_slot": sum(1 for o in off if o >= slot),
        "work": (percentile(work, 50), percentile(work, 99)),
        "cpu": cpu * 100,
        "rss": rss / 1024,
        "startup": (first_shown - started) / 1e6,
        "status": process.returncode,
    }


def measure_scripted(build, game):
    tool = os.path.join(build, "replay", game + "-replay")
    start = "press 83\n" if game == "flipdrop" else ""

    def seconds(frames):
        best = None
        for _ in range(3):
            t = time.perf_counter()
            subprocess.run([tool], input=start + "frames %d\n" % frames, text=True,
                           capture_output=True, check=True)
            elapsed = time.perf_counter() - t
            best = elapsed if best is None else min(best, elapsed)
        return best

    frames = 50000
    return (seconds(frames) - seconds(1)) / (frames - 1) * 1e6  # microseconds a frame


def machine():
    model = "unknown cpu"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return "%s, %d cores, %s" % (model, os.cpu_count(), os.uname().release)


def main():
    build, tmp = sys.argv[1], sys.argv[2]
    results = {}
    for game in ("flipdrop", "piecedrop"):
        results[game] = measure_sdl(build, tmp, game)
        results[game]["scripted"] = measure_scripted(build, game)
    rows = [
        ("pacing \\|shown − deadline\\| over %d frames, p50 / p99 / max" % FRAMES,
         "p99 ≤ 0.5 ms, none late by a slot",
         lambda r: "%.3f / %.3f / %.3f ms, %d late by a slot" % (*r["pacing"], r["late_by_slot"])),
        ("shown before the deadline: frames, the most early", "none",
         lambda r: "%d, %.3f ms" % r["early"]),
        ("shown at or after the deadline: late by p50 / p99 / max", "reported",
         lambda r: "%.3f / %.3f / %.3f ms" % r["late"]),
        ("frame work (update and draw), p50 / p99", "p99 ≤ 0.5 ms",
         lambda r: "%.3f / %.3f ms" % r["work"]),
        ("CPU while playing, %d s" % CPU_SECONDS, "≤ 5 %", lambda r: "%.1f %%" % r["cpu"]),
        ("peak resident memory", "≤ 40 MB", lambda r: "%.1f MB" % r["rss"]),
        ("exec to first presented frame", "≤ 150 ms", lambda r: "%.0f ms" % r["startup"]),
        ("frame work on the scripted backend", "reported", lambda r: "%.1f µs" % r["scripted"]),
    ]
    print("| figure | target | flipdrop | piecedrop |")
    print("|---|---|---|---|")
    for name, target, show in rows:
        print("| %s | %s | %s | %s |" % (name, target, show(results["flipdrop"]), show(results["piecedrop"])))
    print()
    print("Measured on %s, under Xvfb, %s." % (machine(), time.strftime("%Y-%m-%d")))
    for game, r in results.items():
        if r["status"] != 0:
            sys.exit("bench: %s ended with status %d" % (game, r["status"]))


if __name__ == "__main__":
    main()
