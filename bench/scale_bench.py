#!/usr/bin/env python3
"""Times the program's whole commands at 100,000, 300,000 and 1,000,000 members.

    bench/scale_bench.py BUILD_DIR [--work DIR] [--sizes 100k,300k,1m]
                         [--runs N] [--warmup N] [--limit S] [--slow S] [--only ROWS]
    bench/scale_bench.py BUILD_DIR --report [--work DIR]

For every size, a tree of archives of 100 members each is made once by
make_tree.py in the work folder (default /tmp/arklist-scale) and kept for
later runs. The rows of one size are

    cli-search-0  arklist-cli search --start TREE --sort 0 -o FILE.ARK
    cli-search-1  arklist-cli search --start TREE --sort 1 -o FILE.ARK
    cli-search-0-ra1, cli-search-1-ra1
                  the same with --readahead 1 (one archive read at a time)
    cli-list-0    arklist-cli list --sort 0 CATALOG.ARK
    cli-list-1    arklist-cli list --sort 1 CATALOG.ARK
    cli-resort-3  arklist-cli resort --sort 3 CATALOG.ARK
    cli-dups      arklist-cli dups CATALOG.ARK
    win-search-0  the window: Start Disk Search of TREE, sort 0, then Save As
    win-search-1  the same, sort 1
    win-open-0    the window: Open Catalog of CATALOG.ARK, sort 0
    win-open-1    the same, sort 1
    zipinfo       zipinfo -1 once per directory of the tree
    python        bench/list_zipfile.py TREE (one Python process, zipfile)
    floor         bench/zip_floor TREE (count the members)
    floor-list    bench/zip_floor --list TREE (print every member's name)

CATALOG.ARK is the catalog of `search --sort 0`, written by this build before
the timings. Every output goes to /dev/null. The arklist-cli rows run from a
copy of the build's program folder without its settings file, so that a
settings file left in the build (SORT=...) does not change what `dups` does;
the window rows write their settings in a folder of their own.

Each row first runs once under /usr/bin/time -v and timeout(1): that run
gives the peak memory (maximum resident set size) and tells how long the row
takes. A row that outlives --limit seconds (default 60) is stopped and shown
as over the limit, with the figure extrapolated from the two sizes below it
at their measured growth where that gives more than the limit. A row that takes longer than --slow seconds
(default 15) keeps that one run as its figure and is marked "1 run". All
other rows, the peers with them, are timed together in one hyperfine run of
--runs runs (default 5) after --warmup runs (default 1).

The results of every size are kept as JSON in the work folder; the Markdown
report (one table per size, the window beside the command line, then the
growth of every row) is printed and
written to WORK/scale-report.md. --report prints it again from the kept
results without timing anything. A run with --only keeps its results in
WORK/only (--report --work WORK/only shows them), so that the whole results
stay as they were.

Needs hyperfine, zipinfo (Debian package unzip), /usr/bin/time (package
time) and timeout (coreutils), and a build with ARKLIST_BUILD_BENCH=ON.
"""

import argparse
import datetime
import json
import math
import os
import platform as host
import re
import shlex
import shutil
import subprocess
import sys

SIZES = {"100k": 100_000, "300k": 300_000, "1m": 1_000_000, "10m": 10_000_000}
HERE = os.path.dirname(os.path.realpath(__file__))


class Row:
    def __init__(self, key, label, command, kind, members_check=False):
        self.key = key
        self.label = label
        self.command = command
        self.kind = kind  # "arklist", "window", "peer" or "floor"
        self.members_check = members_check


def q(path):
    return shlex.quote(str(path))


def rows_for(build, prog, tree, work_size, catalog, python_lister):
    cli = q(os.path.join(prog, "arklist-cli"))
    window = q(os.path.join(build, "bench", "window_command"))
    floor = q(os.path.join(build, "bench", "zip_floor"))
    t, c = q(tree), q(catalog)
    rows = []
    for s in (0, 1):
        out = q(os.path.join(work_size, f"search{s}.ARK"))
        rows.append(Row(f"cli-search-{s}", f"arklist-cli search --sort {s}",
                        f"{cli} search --start {t} --sort {s} -o {out} >/dev/null", "arklist"))
        rows.append(Row(f"cli-search-{s}-ra1", f"arklist-cli search --sort {s} --readahead 1",
                        f"{cli} search --start {t} --sort {s} --readahead 1 -o {out} >/dev/null",
                        "arklist"))
    for s in (0, 1):
        rows.append(Row(f"cli-list-{s}", f"arklist-cli list --sort {s}",
                        f"{cli} list --sort {s} {c} >/dev/null", "arklist"))
    rows.append(Row("cli-resort-3", "arklist-cli resort --sort 3",
                    f"{cli} resort --sort 3 {c} >/dev/null", "arklist"))
    rows.append(Row("cli-dups", "arklist-cli dups", f"{cli} dups {c} >/dev/null", "arklist"))
    for s in (0, 1):
        out = q(os.path.join(work_size, f"window{s}.ARK"))
        rows.append(Row(f"win-search-{s}", f"window search --sort {s}",
                        f"{window} search {t} --sort {s} -o {out}", "window", True))
    for s in (0, 1):
        rows.append(Row(f"win-open-{s}", f"window open --sort {s}",
                        f"{window} open {c} --sort {s}", "window", True))
    rows.append(Row("zipinfo", "zipinfo -1 per directory",
                    f"find {t} -type d -exec sh -c 'zipinfo -1 \"$1/*.[zZ][iI][pP]\" || true' "
                    f"sh {{}} \\; >/dev/null", "peer"))
    rows.append(Row("python", "python zipfile", f"python3 {q(python_lister)} {t} >/dev/null",
                    "peer"))
    rows.append(Row("floor", "floor (count)", f"{floor} {t} >/dev/null", "floor"))
    rows.append(Row("floor-list", "floor --list", f"{floor} --list {t} >/dev/null", "floor"))
    return rows


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def members_of(floor, tree):
    out = run([floor, tree], capture_output=True, text=True).stdout
    m = re.match(r"(\d+) archives, (\d+) members", out)
    if not m:
        sys.exit(f"zip_floor gave no count for {tree}: {out!r}")
    return int(m.group(2))


def machine():
    cpu = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return {"nproc": os.cpu_count(), "cpu": cpu, "kernel": host.release()}


def loadavg():
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "?"


def source_commit(build):
    """The commit of the sources the build was made from, when they are a git
    tree, marked when files outside bench/ differ from it."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            src = next((line.split("=", 1)[1].strip() for line in f
                        if line.startswith("CMAKE_HOME_DIRECTORY:INTERNAL=")), None)
    except OSError:
        return "unknown"
    if src is None:
        return "unknown"
    out = subprocess.run(["git", "-C", src, "log", "-1", "--format=%h"], capture_output=True,
                         text=True)
    if out.returncode != 0:
        return "unknown"
    changed = subprocess.run(["git", "-C", src, "status", "--porcelain", "--untracked-files=no",
                              "--", ".", ":!bench"], capture_output=True, text=True).stdout
    return out.stdout.strip() + (" with uncommitted changes" if changed.strip() else "")


def probe(row, limit, env, folder):
    """One run under /usr/bin/time -v and timeout: wall time, peak RSS, outcome.
    The shell execs the command, so that timeout stops it and not a shell
    around it, and time(1) sees the command's own memory."""
    timing = os.path.join(folder, "time.txt")
    cmd = ["/usr/bin/time", "-v", "-o", timing, "timeout", "-k", "5", str(limit),
           "sh", "-c", "exec " + row.command]
    p = subprocess.run(cmd, env=env, capture_output=True, text=True)
    fields = {}
    with open(timing) as f:
        for line in f:
            if ": " in line:
                k, v = line.strip().rsplit(": ", 1)
                fields[k] = v
    wall = fields.get("Elapsed (wall clock) time (h:mm:ss or m:ss)", "0:0")
    seconds = 0.0
    for part in wall.split(":"):
        seconds = seconds * 60 + float(part)
    result = {
        "probe_s": seconds,
        "rss_kb": int(fields.get("Maximum resident set size (kbytes)", "0")),
        "status": "ok",
        "stdout": p.stdout[-2000:],
        "stderr": p.stderr[-2000:],
    }
    # timeout's own status: 124 when it stopped the command (137 when KILL
    # was needed); time(1) passes it on and notes the signal.
    code = p.returncode
    if code in (124, 137) and seconds >= limit - 0.5:
        result["status"] = "over-limit"
    elif code != 0:
        result["status"] = f"failed ({code})"
    return result


def hyperfine(rows, runs, warmup, env, json_path):
    cmd = ["hyperfine", "--warmup", str(warmup), "--runs", str(runs), "--export-json", json_path]
    for r in rows:
        cmd += ["-n", r.key, r.command]
    run(cmd, env=env)
    with open(json_path) as f:
        return {r["command"]: r for r in json.load(f)["results"]}


def measure_size(args, size):
    members_wanted = SIZES[size]
    build = os.path.realpath(args.build)
    work = os.path.realpath(args.work)
    floor = os.path.join(build, "bench", "zip_floor")
    for needed in (os.path.join(build, "bin", "arklist-cli"), floor,
                   os.path.join(build, "bench", "window_command")):
        if not os.access(needed, os.X_OK):
            sys.exit(f"{needed} is missing: build with -DARKLIST_BUILD_BENCH=ON")

    os.makedirs(work, exist_ok=True)
    tree = os.path.join(work, f"tree-{size}")
    if not os.path.isdir(tree):
        run([sys.executable, os.path.join(HERE, "make_tree.py"), "--preset", size, tree])
    members = members_of(floor, tree)
    if members != members_wanted:
        sys.exit(f"{tree} holds {members} members, not {members_wanted}: remove it")

    # The program folder without a settings file.
    prog = os.path.join(work, "bin")
    shutil.rmtree(prog, ignore_errors=True)
    shutil.copytree(os.path.join(build, "bin"), prog, symlinks=True,
                    ignore=shutil.ignore_patterns("Arklist.ini"))

    work_size = os.path.join(work, size)
    os.makedirs(work_size, exist_ok=True)
    python_lister = os.path.join(HERE, "list_zipfile.py")

    # Temporary catalogs and the window's program folders go to a scratch
    # folder that is emptied after every row, so a stopped row leaves nothing.
    scratch = os.path.join(work, "tmp")
    env = dict(os.environ)
    env["TMPDIR"] = scratch
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_RUNTIME_DIR"] = os.path.join(scratch, "runtime")

    def clean_scratch():
        shutil.rmtree(scratch, ignore_errors=True)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)

    clean_scratch()
    catalog = os.path.join(work_size, "catalog.ARK")
    run([os.path.join(prog, "arklist-cli"), "search", "--start", tree, "--sort", "0", "-o",
         catalog], stdout=subprocess.DEVNULL, env=env)

    rows = rows_for(build, prog, tree, work_size, catalog, python_lister)
    if args.only:
        wanted = set(args.only.split(","))
        rows = [r for r in rows if r.key in wanted or r.kind in ("peer", "floor")]

    results = {}
    timed = []
    os.makedirs(os.path.join(work, "probe"), exist_ok=True)
    print(f"\n== {size}: {members:,} members; probing every row once "
          f"(limit {args.limit} s)", flush=True)
    for r in rows:
        clean_scratch()
        pr = probe(r, args.limit, env, os.path.join(work, "probe"))
        clean_scratch()
        res = {"key": r.key, "label": r.label, "kind": r.kind, "command": r.command,
               "rss_kb": pr["rss_kb"], "probe_s": pr["probe_s"]}
        if pr["status"] == "ok" and r.members_check:
            m = re.search(r"^elements (\d+)$", pr["stdout"], re.M)
            if not m or int(m.group(1)) != members:
                pr["status"] = "failed (wrong element count)"
        if pr["status"] == "over-limit":
            res.update(state="over-limit", runs=0)
        elif pr["status"] != "ok":
            res.update(state="failed", runs=0, why=pr["status"], stderr=pr["stderr"])
            print(f"  {r.key}: {pr['status']}\n{pr['stderr']}", file=sys.stderr)
        elif pr["probe_s"] > args.slow:
            res.update(state="one-run", runs=1, median=pr["probe_s"], min=pr["probe_s"],
                       max=pr["probe_s"])
        else:
            res.update(state="timed")
            timed.append(r)
        print(f"  {r.key:13} {pr['probe_s']:8.2f} s {pr['rss_kb'] / 1024:8.1f} MB  "
              f"{res['state']}", flush=True)
        results[r.key] = res

    load_before = loadavg()
    if timed:
        hf = hyperfine(timed, args.runs, args.warmup, env,
                       os.path.join(work_size, "hyperfine.json"))
        for r in timed:
            h = hf[r.key]
            results[r.key].update(runs=len(h["times"]), median=h["median"], min=h["min"],
                                  max=h["max"], mean=h["mean"], stddev=h["stddev"])
    clean_scratch()

    data = {
        "size": size,
        "members": members,
        "date": datetime.datetime.now().isoformat(timespec="seconds"),
        "machine": machine(),
        "load_before": load_before,
        "load_after": loadavg(),
        "build": source_commit(build),
        "limit_s": args.limit,
        "slow_s": args.slow,
        "runs": args.runs,
        "rows": [results[r.key] for r in rows],
    }
    with open(os.path.join(results_folder(args), f"results-{size}.json"), "w") as f:
        json.dump(data, f, indent=1)
    return data


def results_folder(args):
    """WORK, or WORK/only for a run of some rows, which keeps the whole
    results of WORK as they were."""
    folder = os.path.realpath(args.work)
    if args.only:
        folder = os.path.join(folder, "only")
    os.makedirs(folder, exist_ok=True)
    return folder


# --- the report ------------------------------------------------------------


def load_results(work):
    out = {}
    for size in SIZES:
        path = os.path.join(work, f"results-{size}.json")
        if os.path.exists(path):
            with open(path) as f:
                out[size] = json.load(f)
    return out


def measured(row):
    return row.get("state") in ("timed", "one-run")


def find_row(results, size, key):
    return next((x for x in results[size]["rows"] if x["key"] == key), None)


class Figure:
    """A row's time at one size: measured (mark ""), extrapolated ("≈"), or
    only known to exceed the limit (">")."""

    def __init__(self, value, mark=""):
        self.value = value
        self.mark = mark

    def text(self):
        return (self.mark + " " if self.mark else "") + fmt_s(self.value)


def extrapolate(key, size, results):
    """The time at `size` from the two measured sizes below it, at their
    growth: (seconds, exponent), or None."""
    order = list(SIZES)
    below = []
    for s in reversed(order[: order.index(size)]):
        if s in results:
            r = find_row(results, s, key)
            if r and measured(r):
                below.append((results[s]["members"], r["median"]))
    if len(below) < 2:
        return None
    (n2, t2), (n1, t1) = below[0], below[1]
    k = math.log(t2 / t1) / math.log(n2 / n1)
    return t2 * (results[size]["members"] / n2) ** k, k


def figure(key, size, results):
    """The Figure of `key` at `size`, or None when it failed or did not run.
    A row stopped at the limit is extrapolated when that gives more than the
    limit; otherwise (the growth steepened) only the limit is known."""
    r = find_row(results, size, key)
    if r is None:
        return None
    if measured(r):
        return Figure(r["median"])
    if r["state"] == "over-limit":
        limit = results[size]["limit_s"]
        est = extrapolate(key, size, results)
        if est and est[0] > limit:
            return Figure(est[0], "≈")
        return Figure(limit, ">")
    return None


def ratio(a, b, digits=1):
    """a / b with the marks carried: a bound over a measured figure stays a
    bound; over a bound only a measured figure gives one (an upper one)."""
    if a is None or b is None:
        return ""
    value = a.value / b.value
    text = f"{value:.0f}" if value >= 100 else f"{value:.{digits}f}"
    if b.mark == ">":
        return "< " + text if a.mark == "" else ""
    mark = ">" if a.mark == ">" else "≈" if "≈" in (a.mark, b.mark) else ""
    return (mark + " " if mark else "") + text


def fmt_s(v):
    return f"{v:.3f}" if v < 10 else f"{v:.1f}"


def size_table(size, data, results):
    rows = data["rows"]
    members = data["members"]
    floor = figure("floor", size, results)
    peers = [Figure(r["median"]) for r in rows if r["kind"] == "peer" and measured(r)]
    peer = min(peers, key=lambda f: f.value) if peers else None
    m = data["machine"]
    lines = [
        f"### {members:,} members ({size})",
        "",
        f"{data['date']}, build {data['build']}; {m['nproc']} CPUs, {m['cpu']}; "
        f"load average {data['load_before']} before the hyperfine run, "
        f"{data['load_after']} after; {data['runs']} runs per timed row; "
        f"limit {data['limit_s']:g} s per row, rows above {data['slow_s']:g} s run once.",
        "",
        "| row | command | runs | median s | min s | max s | x floor | x fastest peer "
        "| peak RSS MB | RSS bytes/member |",
        "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for r in rows:
        rss = r.get("rss_kb", 0) * 1024
        rss_mb = f"{rss / 2**20:.1f}" if rss else ""
        per = f"{rss / members:.0f}" if rss and r["kind"] in ("arklist", "window") else ""
        f = figure(r["key"], size, results)
        if measured(r):
            runs = "1 run" if r["state"] == "one-run" else str(r["runs"])
            cells = [runs, fmt_s(r["median"]), fmt_s(r["min"]), fmt_s(r["max"])]
        elif r["state"] == "over-limit":
            # Stopped before its peak: its memory is not known.
            cells = ["stopped", f"> {data['limit_s']:g}" + (f"; {f.text()}" if f.mark == "≈"
                                                             else ""), "", ""]
            rss_mb = per = ""
        else:
            cells = [r.get("why", "failed"), "", "", ""]
            rss_mb = per = ""
        lines.append(f"| {r['key']} | {r['label']} | " + " | ".join(cells) +
                     f" | {ratio(f, floor)} | {ratio(f, peer, 2)} | {rss_mb} | {per} |")
    lines.append("")
    return lines


WINDOW_PAIRS = [("win-search-0", "cli-search-0"), ("win-search-1", "cli-search-1"),
                ("win-open-0", "cli-list-0"), ("win-open-1", "cli-list-1")]


def window_table(results):
    """The window beside the command line on the same work, at every size."""
    sizes = [s for s in SIZES if s in results]
    lines = [
        "### The window beside the command line",
        "",
        "The window's search (with Save As) against `search -o`, its Open Catalog against "
        "`list` of the same catalog: window / command line (window s / command line s).",
        "",
        "| window row | command-line row | " + " | ".join(sizes) + " |",
        "|---|---|" + "---:|" * len(sizes),
    ]
    shown = False
    for win, cli in WINDOW_PAIRS:
        cells = []
        for s in sizes:
            w, c = figure(win, s, results), figure(cli, s, results)
            if w is None or c is None:
                cells.append("")
            else:
                cells.append(f"{ratio(w, c)} ({w.text()} / {c.text()})".lstrip())
        if any(cells):
            lines.append(f"| {win} | {cli} | " + " | ".join(cells) + " |")
            shown = True
    lines.append("")
    return lines if shown else []


def growth_table(results):
    sizes = [s for s in SIZES if s in results]
    if len(sizes) < 2:
        return []
    first, last = sizes[0], sizes[-1]
    n0, n1 = results[first]["members"], results[last]["members"]
    keys = [r["key"] for r in results[first]["rows"]]
    head = " | ".join(f"{s} s" for s in sizes)
    lines = [
        f"### Growth from {first} to {last}",
        "",
        f"The time ratio {last} / {first} (linear: {n1 / n0:g}), the exponent k of "
        f"t ~ n^k (1 linear, 2 square) and the peak memory added per member from {first} "
        f"to {last}. ≈ marks a figure extrapolated from the smaller sizes, > one known "
        f"only to exceed the limit.",
        "",
        f"| row | {head} | ratio | k | added RSS bytes/member |",
        "|---|" + "---:|" * len(sizes) + "---:|---:|---:|",
    ]
    for key in keys:
        cells, times = [], {}
        for s in sizes:
            f = figure(key, s, results)
            if f:
                times[s] = f
            r = find_row(results, s, key)
            cells.append(f.text() if f else "failed" if r else "")
        growth = k = ""
        if first in times and last in times:
            growth = ratio(times[last], times[first])
            if growth:
                mark = growth.split(" ")[0] if " " in growth else ""
                value = math.log(times[last].value / times[first].value) / math.log(n1 / n0)
                k = (mark + " " if mark else "") + f"{value:.2f}"
        added = ""
        r0, r1 = find_row(results, first, key), find_row(results, last, key)
        if (r0 and r1 and r0["kind"] in ("arklist", "window") and measured(r0) and measured(r1)
                and r0.get("rss_kb") and r1.get("rss_kb")):
            added = f"{(r1['rss_kb'] - r0['rss_kb']) * 1024 / (n1 - n0):.0f}"
        lines.append(f"| {key} | " + " | ".join(cells) + f" | {growth} | {k} | {added} |")
    lines.append("")
    return lines


def report(work):
    results = load_results(work)
    if not results:
        sys.exit(f"no results in {work}")
    lines = []
    for size, data in results.items():
        lines += size_table(size, data, results)
    lines += window_table(results)
    lines += growth_table(results)
    text = "\n".join(lines)
    with open(os.path.join(work, "scale-report.md"), "w") as f:
        f.write(text + "\n")
    print("\n" + text)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter,
                                 epilog="\n".join(__doc__.splitlines()[2:]))
    ap.add_argument("build", help="the build folder (Release, with the benchmarks)")
    ap.add_argument("--work", default="/tmp/arklist-scale",
                    help="folder for the trees, catalogs and results (kept between runs)")
    ap.add_argument("--sizes", default="100k,300k,1m",
                    help="comma-separated sizes out of " + ", ".join(SIZES))
    ap.add_argument("--runs", type=int, default=5, help="hyperfine runs per timed row")
    ap.add_argument("--warmup", type=int, default=1, help="hyperfine warm-up runs per row")
    ap.add_argument("--limit", type=float, default=60,
                    help="seconds after which a row's first run is stopped")
    ap.add_argument("--slow", type=float, default=15,
                    help="rows slower than this many seconds are run once")
    ap.add_argument("--only", help="comma-separated rows to time (the peers always run); "
                    "the results go to WORK/only")
    ap.add_argument("--report", action="store_true", help="only print the report again")
    args = ap.parse_args(argv)
    if args.report:
        report(os.path.realpath(args.work))
        return
    sizes = args.sizes.split(",")
    for s in sizes:
        if s not in SIZES:
            ap.error(f"unknown size {s}")
    for tool in ("hyperfine", "zipinfo", "timeout"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("/usr/bin/time is missing (Debian package time)")
    for s in SIZES:
        if s in sizes:
            measure_size(args, s)
    report(results_folder(args))


if __name__ == "__main__":
    main(sys.argv[1:])
