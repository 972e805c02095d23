#!/usr/bin/env python3
"""Kills `velmar partlist` edits at random moments, over and over, on one folder, and checks after
each what a user would find: every file under its name, holding either what it held before the run
or what the whole edit makes of it; the next run on the folder succeeding, failing on a linked
document that is missing, and leaving no private folder behind; and the files all as before the
killed run or all as after it.

    scripts/kill-loop.py [--runs 1000] [--seed 1] [--velmar build/release/host/velmar]

Each edit is first run whole, which gives the files it makes and how long it takes, and the files
are then put back as they were; the killed run is sent SIGTERM, SIGINT or SIGKILL (chosen at
random) at a random moment up to a little past that time, or, every other run, within a few
milliseconds of the moment the whole run put its files in place. Prints the counts; exits 1 when a check failed.
"""

import argparse
import collections
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FILES = ["list.vdoc", "m.vdoc", "drawings/a.vdoc"]
SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGKILL]


def make_folder(folder, velmar):
    os.makedirs(os.path.join(folder, "drawings"))
    library = os.path.join(folder, "eskd.lyt")
    with open(library, "w") as out:
        out.write("layout user style library\n1|ESKD\n")
    style = 'partlist "%s" 1\n' % library
    with open(os.path.join(folder, "drawings/a.vdoc"), "w") as out:
        out.write('velmar-document 1\ntype drawing\nsheet A4\n' + style +
                  'object 4 20 "B.2" "Nut" 2\nobject 9 15 "A.1" "Plate" 1\n')
    with open(os.path.join(folder, "m.vdoc"), "w") as out:
        out.write('velmar-document 1\ntype assembly\nmodel "unit.stp"\n' + style +
                  'object 5 10 "U.01" "Frame" 1 model "frame.stp"\nobject 6 10 "U.02" "Cover" 1\n')
    run(velmar, folder, ["partlist", "list.vdoc", "--style", "eskd.lyt", "1", "--link", "drawings/a.vdoc",
                         "--link", "m.vdoc"], check=True)


def run(velmar, folder, arguments, check=False):
    done = subprocess.run([velmar] + arguments, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if check and done.returncode != 0:
        sys.exit("kill-loop: %s failed: %s" % (" ".join(arguments), done.stderr.decode(errors="replace")))
    return done.returncode, done.stderr.decode(errors="replace")


def state(folder):
    """The text of each file, None where its name is empty."""
    texts = {}
    for name in FILES:
        try:
            with open(os.path.join(folder, name), "rb") as f:
                texts[name] = f.read()
        except FileNotFoundError:
            texts[name] = None
    return texts


def private_folders(folder):
    return [os.path.join(where, name) for where in (folder, os.path.join(folder, "drawings"))
            for name in os.listdir(where) if name.startswith(".velmar-")]


def edit(rng):
    """A random edit of the four rows that the list always has."""
    arguments = ["partlist", "list.vdoc"]
    for row in rng.sample(range(1, 5), rng.randint(1, 4)):
        if rng.random() < 0.7:
            arguments += ["--set", str(row), "quantity", str(rng.randint(1, 99))]
        else:
            arguments += ["--set", str(row), "name", "Part%d" % rng.randint(1, 999)]
    return arguments


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--velmar", default=os.path.join(root, "build/release/host/velmar"))
    options = parser.parse_args()
    velmar = os.path.abspath(options.velmar)
    rng = random.Random(options.seed)
    counts = collections.Counter()
    statuses = collections.Counter()
    base = tempfile.mkdtemp(prefix="velmar-kill-loop-")
    folder = os.path.join(base, "work")
    try:
        make_folder(folder, velmar)
        before = state(folder)
        for n in range(options.runs):
            arguments = edit(rng)
            # The edit run whole first gives the files it makes, and its time; then the files are
            # put back.
            started = time.time()
            status, said = run(velmar, folder, arguments)
            whole = time.time() - started
            after = state(folder)
            # A rename stamps the file's change time: the moment the files were put in place, to
            # the system clock's tick.
            saving = min([os.stat(os.path.join(folder, name)).st_ctime - started for name in FILES
                          if after[name] != before[name]], default=whole)
            for name in FILES:
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(before[name])

            stop = rng.choice(SIGNALS)
            counts["sent " + stop.name] += 1
            process = subprocess.Popen([velmar] + arguments, cwd=folder, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            if rng.random() < 0.5:
                time.sleep(rng.uniform(0, whole * 1.2))
            else:
                time.sleep(max(0.0, saving + rng.uniform(-0.002, 0.005)))
            process.send_signal(stop)
            code = process.wait()
            statuses[("killed by %s" % signal.Signals(-code).name) if code < 0 else "exit %d" % code] += 1

            left = state(folder)
            for name in FILES:
                if left[name] is None:
                    counts["missing names"] += 1
                    print("run %d (%s): %s is missing" % (n, stop.name, name))
                elif left[name] not in (before[name], after[name]):
                    counts["files neither old nor new"] += 1
                    print("run %d (%s): %s holds neither its old text nor its new one" % (n, stop.name, name))
            if code == 0 and left != after:
                counts["exit 0 without the edit"] += 1
                print("run %d: exit 0, but the files are not those of the edit" % n)
            elif code < 0 and left == after:
                counts["killed after the edit was in place"] += 1
            elif code > 0 and left == after:
                counts["status 1 over the edit in place"] += 1
                print("run %d (%s): status %d, but the edit is in place" % (n, stop.name, code))

            # The next command on the folder.
            status, said = run(velmar, folder, ["partlist", "list.vdoc"])
            counts["undone by the next run"] += said.count("put back as they were")
            counts["private folders removed by the next run"] += said.count("left by a stopped run")
            gone = [name for name in FILES if not os.path.exists(os.path.join(folder, name))]
            if gone and status == 0:
                counts["exit 0 on a missing linked file"] += 1
                print("run %d: the next run exited 0 with %s missing" % (n, ", ".join(gone)))
            elif status != 0 and not gone:
                counts["next runs failed"] += 1
                print("run %d: the next run failed (%d): %s" % (n, status, said))
            leftovers = private_folders(folder)
            if leftovers:
                counts["private folders left after the next run"] += len(leftovers)
                print("run %d: left after the next run: %s" % (n, ", ".join(leftovers)))
            settled = state(folder)
            if settled == before:
                counts["ended as before the run"] += 1
            elif settled == after:
                counts["ended as after the edit"] += 1
            else:
                counts["ended with some files old, some new"] += 1
                print("run %d (%s): after the next run the files are neither all old nor all new" % (n, stop.name))
            before = settled
    finally:
        shutil.rmtree(base, ignore_errors=True)

    print("runs: %d; %s" % (options.runs, ", ".join("%s %d" % (k, counts[k]) for k in sorted(counts)
                                                     if k.startswith("sent "))))
    print("the killed runs: " + ", ".join("%s %d" % item for item in sorted(statuses.items())))
    for key in ["ended as before the run", "ended as after the edit", "killed after the edit was in place",
                "undone by the next run",
                "private folders removed by the next run"]:
        print("%s: %d" % (key, counts[key]))
    faults = ["missing names", "files neither old nor new", "exit 0 without the edit", "status 1 over the edit in place",
              "exit 0 on a missing linked file", "next runs failed", "private folders left after the next run",
              "ended with some files old, some new"]
    for key in faults:
        print("%s: %d" % (key, counts[key]))
    return 1 if any(counts[key] for key in faults) else 0


if __name__ == "__main__":
    sys.exit(main())
