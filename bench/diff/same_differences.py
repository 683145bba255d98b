#!/usr/bin/env python3
"""Checks that every tool found the same differences as tabulon-cli.

  same_differences.py OURS.csv OTHER.csv [OTHER.csv ...]

Each file holds one line per difference, 变化,<key>,列,原值,新值, in any order; ours is
GB18030 (or UTF-8 with a byte order mark), the others UTF-8. Prints one line per tool and exits
non-zero when any differs.
"""
import collections
import csv
import sys


def differences(path):
    for encoding in ("utf-8-sig", "gb18030"):
        try:
            with open(path, encoding=encoding, newline="") as f:
                rows = list(csv.reader(f))
            break
        except UnicodeDecodeError:
            continue
    return collections.Counter(tuple(cell or "" for cell in row) for row in rows[1:])


ours = differences(sys.argv[1])
status = 0
for path in sys.argv[2:]:
    theirs = differences(path)
    missing, extra = ours - theirs, theirs - ours
    if missing or extra:
        status = 1
        print(f"  {path}: {sum(missing.values())} of ours missing, {sum(extra.values())} not in ours, "
              f"e.g. {next(iter(missing or extra))}")
    else:
        print(f"  {path}: the same {sum(ours.values())} differences")
sys.exit(status)
