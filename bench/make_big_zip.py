#!/usr/bin/env python3
"""Writes a ZIP archive of many small members for timing `arklist-cli list`.

    bench/make_big_zip.py OUT.zip [MEMBERS]   (default 100000 members)

Members are stored (no compression), 1 to 64 bytes each, in 100 directories,
with names whose order differs from the order in the archive, so that the
sorted listings do real work. The same arguments always give the same bytes.
"""
import random
import sys
import zipfile


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 100000
    rng = random.Random(20261223)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        for i in range(count):
            key = rng.randrange(10**8)
            name = "dir%02d/F%08d.TXT" % (i % 100, key)
            info = zipfile.ZipInfo(name, date_time=(1980 + i % 40, 1 + i % 12, 1 + i % 28, 12, 0, 0))
            z.writestr(info, b"x" * (1 + i % 64))


if __name__ == "__main__":
    main()
