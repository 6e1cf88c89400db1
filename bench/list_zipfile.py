#!/usr/bin/env python3
"""Lists every member of every *.zip under a tree with Python's zipfile, in
one process: the Python peer of the whole-search timings.

    bench/list_zipfile.py TREE
"""
import os
import sys
import zipfile

out = sys.stdout
for d, _, files in os.walk(sys.argv[1]):
    for f in files:
        if f.lower().endswith(".zip"):
            with zipfile.ZipFile(os.path.join(d, f)) as z:
                for name in z.namelist():
                    out.write(name + "\n")
