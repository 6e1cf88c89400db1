#!/usr/bin/env python3
"""Builds a directory tree of ZIP archives for the whole-search benchmark.

The tree has D directories (nested two levels deep), A archives spread over
them and M members in every archive. Members are tiny stored files with
names, dates and sizes drawn from a fixed seed, so two runs with the same
arguments give the same tree, byte for byte. A few non-archive files lie
beside the archives, as on a real disk.

    make_tree.py --preset 100k TREE      100 directories, 1,000 archives of 100
    make_tree.py --preset 300k TREE      300 directories, 3,000 archives of 100
    make_tree.py --preset 1m TREE        1,000 directories, 10,000 archives of 100
    make_tree.py --preset 10m TREE       500 directories, 100,000 archives of 100
    make_tree.py -d 10 -a 50 -m 20 TREE  any other shape

--comment-bytes N gives every member a comment of N bytes, which only the
central directory holds: -d 1 -a 12 -m 100000 --comment-bytes 354 makes 12
archives whose central directories take 41 MB each, for the memory that
reading ahead holds.
"""

import argparse
import os
import random
import sys
import zipfile

PRESETS = {
    "100k": (100, 1000, 100),
    "300k": (300, 3000, 100),
    "1m": (1000, 10000, 100),
    "10m": (500, 100000, 100),
}

STEMS = ["readme", "setup", "install", "main", "util", "data", "index", "config", "help",
         "license", "changes", "notes", "report", "image", "font", "driver", "sample", "test"]
EXTS = ["TXT", "EXE", "DOC", "DAT", "BMP", "INI", "C", "H", "COM", "DLL", "WRI", "HLP"]


def member_name(rng):
    """A DOS-like name, sometimes inside a folder, sometimes in lower case."""
    stem = rng.choice(STEMS)
    if rng.random() < 0.7:
        stem += str(rng.randrange(1000))
    name = f"{stem[:8]}.{rng.choice(EXTS)}"
    if rng.random() < 0.3:
        name = name.lower()
    if rng.random() < 0.25:
        name = f"{rng.choice(STEMS)[:8].upper()}/{name}"
    return name


def directory_paths(root, count):
    """count directories: sqrt(count) top folders, the rest below them."""
    top = max(1, int(count ** 0.5))
    paths = []
    for i in range(count):
        if i < top:
            paths.append(os.path.join(root, f"DIR{i:04d}"))
        else:
            paths.append(os.path.join(root, f"DIR{i % top:04d}", f"SUB{i:05d}"))
    return paths


def write_archive(path, rng, members, comment_bytes=0):
    seen = set()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for i in range(members):
            name = member_name(rng)
            if name in seen:  # names repeat across archives, never within one
                name = f"M{i:04d}/{name}"
            seen.add(name)
            info = zipfile.ZipInfo(name)
            info.date_time = (rng.randrange(1985, 2024), rng.randrange(1, 13),
                              rng.randrange(1, 29), rng.randrange(24), rng.randrange(60),
                              rng.randrange(0, 60, 2))
            info.external_attr = 0o644 << 16
            info.comment = b"c" * comment_bytes
            z.writestr(info, b"x" * rng.randrange(0, 24))


def build(root, dirs, archives, members, seed, comment_bytes=0):
    rng = random.Random(seed)
    paths = directory_paths(root, dirs)
    for p in paths:
        os.makedirs(p, exist_ok=True)
    for i in range(archives):
        folder = paths[i % dirs]
        name = f"ARC{i:05d}.ZIP" if i % 3 else f"arc{i:05d}.zip"
        write_archive(os.path.join(folder, name), rng, members, comment_bytes)
        if i % 10 == 0:
            with open(os.path.join(folder, f"NOTE{i:05d}.TXT"), "wb") as f:
                f.write(b"not an archive\n")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("tree", help="folder to create (must not exist)")
    ap.add_argument("--preset", choices=sorted(PRESETS))
    ap.add_argument("-d", "--dirs", type=int, default=10)
    ap.add_argument("-a", "--archives", type=int, default=100)
    ap.add_argument("-m", "--members", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1994)
    ap.add_argument("--comment-bytes", type=int, default=0)
    args = ap.parse_args(argv)
    if args.preset:
        args.dirs, args.archives, args.members = PRESETS[args.preset]
    if os.path.exists(args.tree):
        ap.error(f"{args.tree} exists already")
    if min(args.dirs, args.archives, args.members) < 1:
        ap.error("directories, archives and members must be at least 1")
    build(args.tree, args.dirs, args.archives, args.members, args.seed, args.comment_bytes)
    print(f"{args.tree}: {args.dirs} directories, {args.archives} archives, "
          f"{args.archives * args.members} members")


if __name__ == "__main__":
    main(sys.argv[1:])
