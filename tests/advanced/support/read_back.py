# Reads a table back from an exported file with an independent reader and prints it as
# tab-separated lines, the column names first: xlrd (.xls), openpyxl (.xlsx), the csv module
# (.csv/.txt, GB18030), python3-dbf (.dbf), mdb-export of mdbtools (.mdb).
#   read_back.py FILE SHEET_OR_TABLE
import csv
import subprocess
import sys


def text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value).strip()


def rows_of(path, name):
    kind = path.rsplit(".", 1)[-1].lower()
    if kind == "xls":
        import xlrd
        sheet = xlrd.open_workbook(path).sheet_by_name(name)
        return [[text(c.value) for c in sheet.row(r)] for r in range(sheet.nrows)]
    if kind == "xlsx":
        import openpyxl
        sheet = openpyxl.load_workbook(path, read_only=True)[name]
        return [[text(v) for v in row] for row in sheet.iter_rows(values_only=True)]
    if kind in ("csv", "txt"):
        with open(path, encoding="gb18030", newline="") as f:
            return [[text(v) for v in row] for row in csv.reader(f)]
    if kind == "dbf":
        import dbf
        table = dbf.Table(path, codepage="cp936")
        table.open(dbf.READ_ONLY)
        rows = [list(table.field_names)]
        rows += [[text(v) for v in record] for record in table]
        table.close()
        return rows
    if kind == "mdb":
        out = subprocess.run(["mdb-export", "-d", "\t", "-Q", path, name], check=True,
                             capture_output=True, text=True).stdout
        return [line.split("\t") for line in out.splitlines()]
    raise SystemExit("unknown kind " + kind)


for row in rows_of(sys.argv[1], sys.argv[2]):
    print("\t".join(row))
