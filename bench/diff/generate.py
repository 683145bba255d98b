#!/usr/bin/env python3
"""Two versions of a table of N rows x 8 columns for the change-report benchmark.

  generate.py ROWS DIR   writes DIR/old.csv and DIR/new.csv (UTF-8, header row)

Of the old records every tenth is gone from the new version, every tenth (another one) has
one changed cell, and N/20 new records are added at the end; keys keep leading zeros.
"""
import sys

rows, folder = int(sys.argv[1]), sys.argv[2]
header = "编号,姓名,部门,数量,金额,日期,备注,城市\r\n"
with open(f"{folder}/old.csv", "w", encoding="utf-8", newline="") as old, \
     open(f"{folder}/new.csv", "w", encoding="utf-8", newline="") as new:
    old.write(header)
    new.write(header)
    for i in range(rows):
        record = [f"{i:08d}", f"名{i}", f"部{i % 50}", str(i % 1000), f"{i * 1.5:.2f}",
                  f"2024-{i % 12 + 1:02d}-01", f"备注{i % 7}", f"城{i % 30}"]
        old.write(",".join(record) + "\r\n")
        if i % 10 == 0:
            continue
        if i % 10 == 1:
            record[3] = str(i % 1000 + 1)
        new.write(",".join(record) + "\r\n")
    for i in range(rows, rows + rows // 20):
        new.write(",".join([f"{i:08d}", "新", "部0", "1", "2", "2024-01-01", "无", "城0"]) + "\r\n")
