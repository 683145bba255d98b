# Writes the road's input: two csv files of ROWS rows x 6 columns without a header (a.csv, b.csv)
# and, when XLSX_ROWS is given, xlsx_source.csv of that many rows for the xlsx road.
# Keys are 10-digit texts with leading zeros. Of ROWS - 25,000 distinct keys per file, the upper
# half of file one's are the lower half of file two's; the last 25,000 rows of each file repeat
# keys met earlier in it, so the common rows of a repeated key are m x n.
#   python3 generate.py DIR ROWS [XLSX_ROWS]
import sys

REPEATED = 25000
STEP = 7919  # a prime: i * STEP mod distinct visits every key once, in a scattered order


def key_numbers(rows):
    distinct = rows - REPEATED
    while distinct % STEP == 0:
        distinct -= 1
    for i in range(rows):
        yield (i * STEP) % distinct if i < distinct else ((i - distinct) * 13) % distinct


def write(path, rows, offset, seed):
    with open(path, "w", newline="") as out:
        lines = []
        for i, k in enumerate(key_numbers(rows)):
            n = i + seed
            lines.append(f"{offset + k:010d}," +
                         f"name{n % 99991},{n % 1000},{(n * 37) % 100000 / 100:.2f},"
                         f"city{n % 317},code-{n % 7}{n % 11}\r\n")
            if len(lines) == 10000:
                out.writelines(lines)
                lines.clear()
        out.writelines(lines)


def main():
    folder, rows = sys.argv[1], int(sys.argv[2])
    half = (rows - REPEATED) // 2
    write(f"{folder}/a.csv", rows, 0, 0)
    write(f"{folder}/b.csv", rows, half, 5)
    if len(sys.argv) > 3:
        write(f"{folder}/xlsx_source.csv", int(sys.argv[3]), 0, 3)


main()
