#!/usr/bin/env python3
"""The share of one thread's samples in each function, from `perf script`.

    perf script -i FILE.data -F tid,ip,sym > FILE.txt
    bench/perf_thread.py FILE.txt [--tid N] [--top N]

perf report's --tid does not keep the call chains of other threads out of a
report with callees, so this reads the samples itself. Without --tid it
takes the process's first thread (the lowest id): the program's own thread,
where a search commits, prints and saves, apart from its reading threads.
It prints the samples of every thread, then, for the chosen thread, the
share of its samples in which each function is on the stack (with callees)
and the share in which it is the function running (self).
"""

import argparse
import collections


def samples(path):
    """(tid, [frames, innermost first]) for every sample of the file."""
    tid, frames = None, []
    with open(path, errors="replace") as f:
        for line in f:
            if not line.strip():
                if tid is not None:
                    yield tid, frames
                tid, frames = None, []
            elif not line.startswith("\t"):
                if tid is not None:
                    yield tid, frames
                tid, frames = int(line.split()[0]), []
            else:
                parts = line.strip().split(None, 1)
                frames.append(parts[1] if len(parts) > 1 else parts[0])
    if tid is not None:
        yield tid, frames


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("script", help="the output of perf script -F tid,ip,sym")
    ap.add_argument("--tid", type=int, help="the thread (default: the lowest id)")
    ap.add_argument("--top", type=int, default=30, help="functions shown")
    args = ap.parse_args()

    per_thread = collections.Counter()
    inclusive = collections.defaultdict(collections.Counter)
    own = collections.defaultdict(collections.Counter)
    for tid, frames in samples(args.script):
        per_thread[tid] += 1
        for name in set(frames):
            inclusive[tid][name] += 1
        if frames:
            own[tid][frames[0]] += 1
    if not per_thread:
        raise SystemExit(f"no samples in {args.script}")
    total = sum(per_thread.values())
    print(f"{total} samples, {len(per_thread)} threads")
    for tid, n in sorted(per_thread.items()):
        print(f"  thread {tid}: {n} samples ({100 * n / total:.1f}%)")
    tid = args.tid if args.tid is not None else min(per_thread)
    n = per_thread[tid]
    print(f"\nthread {tid}, with callees (share of its {n} samples):")
    for name, c in inclusive[tid].most_common(args.top):
        print(f"  {100 * c / n:5.1f}%  {name}")
    print(f"\nthread {tid}, self:")
    for name, c in own[tid].most_common(args.top):
        print(f"  {100 * c / n:5.1f}%  {name}")


if __name__ == "__main__":
    main()
