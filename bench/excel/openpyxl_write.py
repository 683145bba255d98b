# The benchmark table written by openpyxl in write-only mode (shared strings), for comparison.
import sys, time, datetime, openpyxl
path, rows = sys.argv[1], int(sys.argv[2])
cities = ["北京", "上海", "广州", "深圳", "杭州", "成都", "武汉"]
base = datetime.datetime(1899, 12, 30)
start = time.time()
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("结果")
ws.append(["名称", "城市", "金额", "日期", "编号", "有效"])
for i in range(rows):
    day = 40000 + i % 5000 + (i % 3) * 0.25
    ws.append(["客户%d" % (i * 7919 % 100003), cities[i % 7], (i % 100000) * 1.25,
               base + datetime.timedelta(days=day), i, bool(i % 2)])
wb.save(path)
import os
seconds = time.time() - start
print("%-28s %8d rows  %6.3f s  %9.0f rows/s  %10d bytes" % ("openpyxl write-only", rows, seconds, rows / seconds, os.path.getsize(path)))
