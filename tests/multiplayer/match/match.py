#!/usr/bin/env python3
"""Game processes playing in one room of the real room server (two that meet, or a scripted match):
starts the server on a free loopback port, runs one headless game per script side by side against
it, and stops everything, within a deadline.

    match.py VELMORA SERVER_DIR CONTENT_DIR WORK_DIR SCRIPT...
"""

import os
import subprocess
import sys
import time

DEADLINE = 150  # seconds for the whole match


def main():
    velmora, server_dir, content, work = sys.argv[1:5]
    scripts = sys.argv[5:]
    if not os.path.isdir(os.path.join(server_dir, "node_modules")):
        print("match: the room server's packages are not installed (scripts/setup); skipped")
        return 0
    os.makedirs(work, exist_ok=True)
    server = subprocess.Popen(["node", os.path.join(server_dir, "src", "index.js"), "--port", "0", "--quiet"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    games = []
    try:
        line = server.stdout.readline()
        if "listening on " not in line:
            print("match: the server did not start: " + line + server.stdout.read())
            return 1
        url = line.split("listening on ", 1)[1].split()[0]
        print("match: server at " + url)
        for script in scripts:
            role = os.path.splitext(os.path.basename(script))[0]
            data = os.path.join(work, role)
            os.makedirs(data, exist_ok=True)
            log = open(os.path.join(work, role + ".out"), "w")
            games.append((role, log, subprocess.Popen(
                [velmora, "--headless", "--script", script, "--data-dir", data, "--content", content,
                 "--language", "en", "--server", url] + (["--verbose"] if os.environ.get("MATCH_VERBOSE") else []),
                stdout=log, stderr=subprocess.STDOUT)))
        end = time.monotonic() + DEADLINE
        failed = False
        for role, log, game in games:
            try:
                code = game.wait(timeout=max(1, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
                code = "timed out"
            log.close()
            with open(log.name) as f:
                text = f.read()
            print("---- " + role + " (" + str(code) + ")\n" + text)
            failed = failed or code != 0
        return 1 if failed else 0
    finally:
        for _, _, game in games:
            if game.poll() is None:
                game.kill()
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()


if __name__ == "__main__":
    sys.exit(main())
