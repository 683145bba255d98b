# Writes the road's input: two csv files of ROWS rows x 6 columns without a header (a.csv, b.csv)
# and, when XLSX_ROWS is given, xlsx_source.csv of that many rows for the xlsx road.
# Keys are 10-digit texts with leading zeros. Of ROWS - 25,000 distinct keys per file, the upper
# half of file one's are the lower half of file two's; the last 25,000 rows of each file repeat
# keys met earlier in it, so the common rows of a repeated key are m x n.
# CHARSET picks the other columns: ascii (short names and codes), or utf8 / gb18030 (the files
# people have: Chinese names and cities, dates and amounts, in that encoding).
#   python3 generate.py DIR ROWS [XLSX_ROWS] [CHARSET]
import sys

REPEATED = 25000
STEP = 7919  # a prime: i * STEP mod distinct visits every key once, in a scattered order
SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
GIVEN = "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英"
CITIES = ["北京市", "上海市", "广州市", "深圳市", "成都市", "杭州市", "武汉市", "西安市", "南京市",
          "重庆市", "天津市", "苏州市", "长沙市", "郑州市", "东莞市", "青岛市", "沈阳市"]


def key_numbers(rows):
    distinct = rows - REPEATED
    while distinct % STEP == 0:
        distinct -= 1
    for i in range(rows):
        yield (i * STEP) % distinct if i < distinct else ((i - distinct) * 13) % distinct


def ascii_fields(n):
    return (f"name{n % 99991},{n % 1000},{(n * 37) % 100000 / 100:.2f},"
            f"city{n % 317},code-{n % 7}{n % 11}")


def chinese_fields(n):
    name = SURNAMES[n % len(SURNAMES)] + GIVEN[(n // 7) % len(GIVEN)] + GIVEN[(n // 131) % len(GIVEN)]
    return (f"{name},{2015 + n % 10}-{n % 12 + 1:02d}-{n % 28 + 1:02d},"
            f"{(n * 37) % 10000000 / 100:.2f},{CITIES[n % len(CITIES)]},备注{n % 97}")


def write(path, rows, offset, seed, charset):
    fields = ascii_fields if charset == "ascii" else chinese_fields
    encoding = "gb18030" if charset == "gb18030" else "utf-8"
    with open(path, "w", newline="", encoding=encoding) as out:
        lines = []
        for i, k in enumerate(key_numbers(rows)):
            lines.append(f"{offset + k:010d},{fields(i + seed)}\r\n")
            if len(lines) == 10000:
                out.writelines(lines)
                lines.clear()
        out.writelines(lines)


def main():
    folder, rows = sys.argv[1], int(sys.argv[2])
    xlsx_rows = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    charset = sys.argv[4] if len(sys.argv) > 4 else "ascii"
    half = (rows - REPEATED) // 2
    if rows:
        write(f"{folder}/a.csv", rows, 0, 0, charset)
        write(f"{folder}/b.csv", rows, half, 5, charset)
    if xlsx_rows:
        write(f"{folder}/xlsx_source.csv", xlsx_rows, 0, 3, "ascii")


main()
