#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of a save-heavy driver script, again and again on
one data folder, and checks after each kill with the sqlite3 command-line tool, and at the end
with the game itself, that every save the game reported as done is in the store and that the
store file passes PRAGMA integrity_check.

A save counts as reported when the driver printed the `pref` line that follows its `setpref`
(setpref fails the script unless the store saved). Half of the kills come at a random time from
the start (some land while the game opens its store), half right after a random number of
reported saves (they land in the middle of saving).

usage: kill_test.py --velmora PROGRAM --content DIR --data DIR [--kills N] [--seed N]
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time

REPORT = re.compile(r"^pref (kill\.\d+\.\d+) = (\d+)$")


def script_for(run, saves):
    lines = ["boot"]
    for i in range(saves):
        key = f"kill.{run}.{i}"
        lines += [f"setpref int {key} {i}", f"pref {key}"]
        if i % 10 == 0:  # the game's own saves between ours
            lines += ["frames 2"]
    return "\n".join(lines) + "\n"


def sqlite(db, sql):
    out = subprocess.run(["sqlite3", "-batch", db, sql], capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        raise AssertionError(f"sqlite3 failed on {db}: {out.stderr.strip()}")
    return out.stdout


def run_and_kill(args, data, run, rng, script_path):
    with open(script_path, "w") as f:
        f.write(script_for(run, 20000))  # more than any run gets through
    command = ["stdbuf", "-oL", args.velmora, "--headless", "--script", script_path, "--data-dir", data,
               "--content", args.content, "--language", "en"]
    # stdbuf preloads its library ahead of a sanitizer's runtime, which would refuse to start.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0")
    game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    reported = {}
    seen = threading.Event()
    target = None
    by_time = rng.random() < 0.5
    if not by_time:
        target = rng.randint(0, 120)

    def read():
        for line in game.stdout:
            m = REPORT.match(line.strip())
            if m:
                reported[m.group(1)] = m.group(2)
                if target is not None and len(reported) >= target:
                    seen.set()
        seen.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    if by_time:
        seen.wait(rng.uniform(0.0, 1.0))
    else:
        seen.wait(60)
        time.sleep(rng.uniform(0.0, 0.005))
    finished = game.poll() is not None
    game.kill()
    game.wait(30)
    reader.join(30)
    return reported, finished


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--velmora", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--kills", type=int, default=60)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print(f"kill test: seed {seed}, {args.kills} kills")
    rng = random.Random(seed)

    shutil.rmtree(args.data, ignore_errors=True)
    data = os.path.join(args.data, "game")
    os.makedirs(data)
    db = os.path.join(data, "progress.db")
    script_path = os.path.join(args.data, "saves.vscn")
    every = {}
    kills = 0
    for run in range(args.kills):
        reported, finished = run_and_kill(args, data, run, rng, script_path)
        kills += 0 if finished else 1
        every.update(reported)
        if not os.path.exists(db):
            if every:
                raise AssertionError(f"run {run}: {len(every)} saves reported, but no store file")
            continue
        check = sqlite(db, "PRAGMA integrity_check;").strip()
        if check != "ok":
            raise AssertionError(f"run {run} (seed {seed}): integrity_check says {check!r}")
        stored = dict(line.split("|", 1) for line in sqlite(db, "SELECT key, value FROM kv WHERE key LIKE 'kill.%';").split())
        missing = [k for k, v in every.items() if stored.get(k) != v]
        if missing:
            raise AssertionError(f"run {run} (seed {seed}): {len(missing)} reported saves missing, first {missing[0]}")
        aside = [f for f in os.listdir(data) if ".unreadable-" in f]
        if aside:
            raise AssertionError(f"run {run} (seed {seed}): the store was moved aside as unreadable: {aside}")
        print(f"kill {run}: {len(reported)} saves reported, {len(every)} in all, store ok")

    # The game itself reads back every save reported.
    with open(script_path, "w") as f:
        f.write("".join(f"expect pref {k} {v}\n" for k, v in sorted(every.items())))
    out = subprocess.run([args.velmora, "--headless", "--script", script_path, "--data-dir", data, "--content",
                          args.content, "--language", "en"], capture_output=True, text=True, timeout=120)
    if out.returncode != 0 or not out.stdout.strip().endswith("OK"):
        raise AssertionError(f"the game does not read back the reported saves:\n{out.stdout[-2000:]}")
    if kills < min(50, args.kills):
        raise AssertionError(f"only {kills} of {args.kills} runs were killed before they ended")
    if not every:
        raise AssertionError("no run reported a save: the game did not run the script")
    print(f"kill test: {kills} kills, {len(every)} reported saves all there, integrity ok")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        print(f"FAIL: {e}")
        sys.exit(1)
