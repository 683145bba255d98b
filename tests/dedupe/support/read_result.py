#!/usr/bin/python3
"""Prints one result table of a file Tabulon wrote, as the other programs read it: the header row,
then the data rows, each a JSON list of texts (Null and empty cells as ""). xls through xlrd, xlsx
through openpyxl, dbf through python3-dbf, csv and txt through the csv module (GB18030 text).
Usage: read_result.py PATH SHEET"""
import csv
import io
import json
import sys


def text(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value).rstrip()


def xls_rows(path, sheet):
    import xlrd
    book = xlrd.open_workbook(path)
    s = book.sheet_by_name(sheet)
    return [[text(c.value) for c in s.row(r)] for r in range(s.nrows)]


def xlsx_rows(path, sheet):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    return [[text(v) for v in row] for row in book[sheet].iter_rows(values_only=True)]


def dbf_rows(path, _sheet):
    import dbf
    table = dbf.Table(path)
    table.open(mode=dbf.READ_ONLY)
    rows = [list(table.field_names)] + [[text(v) for v in record] for record in table]
    table.close()
    return rows


def text_rows(path, _sheet):
    with open(path, "rb") as f:
        return list(csv.reader(io.StringIO(f.read().decode("gb18030"))))


readers = {"xls": xls_rows, "xlsx": xlsx_rows, "dbf": dbf_rows, "csv": text_rows, "txt": text_rows}
path, sheet = sys.argv[1], sys.argv[2]
for row in readers[path.rsplit(".", 1)[-1].lower()](path, sheet):
    print(json.dumps(row, ensure_ascii=False))
