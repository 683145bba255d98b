#!/usr/bin/env python3
"""Two versions of a table of N rows x 8 columns for the change-report benchmark.

  generate.py ROWS DIR   writes DIR/old.csv and DIR/new.csv (UTF-8, header row)

Keys are 10-digit texts with leading zeros. Of the old records one in twenty is gone from the
new version, one in ten has one changed cell (half of those a second one too), N/20 new records
are added at the end, and 1,000 keys repeat (each written twice, half of them in the old version
and half in the new), as in lists people keep by hand.
"""
import sys

rows, folder = int(sys.argv[1]), sys.argv[2]
repeat_every = max(rows // 1000, 1)
header = "编号,姓名,部门,数量,金额,日期,备注,城市\r\n"
surnames = "王李张刘陈杨黄赵吴周"


def record(i):
    return [f"{i * 3:010d}", f"{surnames[i % 10]}{i % 997}号", f"部{i % 50}", str(i % 1000),
            f"{i * 1.5:.2f}", f"2024-{i % 12 + 1:02d}-{i % 28 + 1:02d}", f"备注{i % 7}", f"城{i % 30}"]


with open(f"{folder}/old.csv", "w", encoding="utf-8", newline="") as old, \
     open(f"{folder}/new.csv", "w", encoding="utf-8", newline="") as new:
    old.write(header)
    new.write(header)
    for i in range(rows):
        r = record(i)
        line = ",".join(r) + "\r\n"
        old.write(line)
        repeated = i % repeat_every == 5 % repeat_every
        if repeated and (i // repeat_every) % 2 == 0:
            old.write(line)
        if i % 20 == 0:
            continue
        if i % 10 == 1:
            r[3] = str(i % 1000 + 1)
            if i % 20 == 1:
                r[6] = "已改"
        line = ",".join(r) + "\r\n"
        new.write(line)
        if repeated and (i // repeat_every) % 2 == 1:
            new.write(line)
    for i in range(rows, rows + rows // 20):
        r = record(i)
        r[1] = "新" + r[1]
        new.write(",".join(r) + "\r\n")
