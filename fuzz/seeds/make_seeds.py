#!/usr/bin/python3
"""Writes the committed seeds of the dbf and text targets into the folders beside this script.
Each dbf seed is a table, the split marker and its memo file (feed/feed.h); each text seed is a
schema.ini section for data.csv, the marker and the data. Kept small on purpose: the fuzzer
grows them. Run again after changing it; the outputs are committed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SPLIT = b"\n--tabulon-split--\n"


def dbf(version, fields, records, language=0x4D, foxpro=False):
    """fields: (name, type, length, decimals); records: lists of field bytes (already padded)."""
    record_size = 1 + sum(f[2] for f in fields)
    header_size = 32 + 32 * len(fields) + 1 + (263 if foxpro else 0)
    out = struct.pack("<BBBBIHH", version, 124, 1, 2, len(records), header_size, record_size)
    out += bytes(17) + bytes([language]) + bytes(2)
    offset = 1
    for name, kind, length, decimals in fields:
        out += name.encode().ljust(11, b"\0") + kind.encode() + struct.pack("<I", offset)
        out += bytes([length, decimals]) + bytes(14)
        offset += length
    out += b"\r" + (bytes(263) if foxpro else b"")
    for deleted, values in records:
        out += (b"*" if deleted else b" ") + b"".join(values)
    return out + b"\x1a"


def dbt3(memos, block=512):
    """dBASE III memo: block 0 holds the next free block; each memo ends with two 0x1A."""
    body = b""
    for memo in memos:
        data = memo + b"\x1a\x1a"
        body += data.ljust(-(-len(data) // block) * block, b"\0")
    return struct.pack("<I", 1 + len(body) // block).ljust(block, b"\0") + body


def dbt4(memos, block=512):
    """dBASE IV memo: each memo starts with FF FF 08 00 and its length (with those 8 bytes)."""
    body = b""
    for memo in memos:
        data = b"\xff\xff\x08\x00" + struct.pack("<I", len(memo) + 8) + memo
        body += data.ljust(-(-len(data) // block) * block, b"\0")
    head = struct.pack("<I", 1 + len(body) // block) + bytes(16) + struct.pack("<H", block)
    return head.ljust(block, b"\0") + body


def fpt(memos, block=64):
    """FoxPro memo: big-endian next free block and block size; each memo: type 1, length."""
    body = b""
    for memo in memos:
        data = struct.pack(">II", 1, len(memo)) + memo
        body += data.ljust(-(-len(data) // block) * block, b"\0")
    head = struct.pack(">IHH", 512 // block + len(body) // block, 0, block).ljust(512, b"\0")
    return head + body


def c(text, n):
    return text.encode("gbk").ljust(n, b" ")


def num(value, n):
    return value.encode().rjust(n, b" ")


def write(folder, name, data):
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


common = [("NAME", "C", 10, 0), ("AGE", "N", 3, 0), ("PAY", "N", 8, 2), ("OK", "L", 1, 0),
          ("BORN", "D", 8, 0), ("NOTE", "M", 10, 0)]
rows = [(False, [c("张三", 10), num("42", 3), num("-12.50", 8), b"T", b"19991231", num("1", 10)]),
        (False, [c("李四", 10), b"   ", b" " * 8, b"?", b" " * 8, b" " * 10]),
        (True, [c("删除", 10), num("1", 3), num("1.00", 8), b"F", b"20240229", num("2", 10)])]
memos = ["备注".encode("gbk") * 20, b"short"]
write("dbf", "dbase3_memo", dbf(0x83, common, rows) + SPLIT + dbt3(memos))
write("dbf", "dbase4_memo", dbf(0x8B, common, rows) + SPLIT + dbt4(memos))
write("dbf", "dbase3_no_memo", dbf(0x03, common[:5], [(d, v[:5]) for d, v in rows], language=0))

fox = [("NAME", "C", 10, 0), ("AMT", "F", 8, 2), ("NOTE", "M", 10, 0)]
write("dbf", "foxpro_fpt", dbf(0xF5, fox, [(False, [c("张三", 10), num("1.50", 8), num("8", 10)]),
                                             (False, [c("李四", 10), b" " * 8, b" " * 10])])
      + SPLIT + fpt(memos))
vfp = [("NAME", "C", 10, 0), ("N", "I", 4, 0), ("B", "B", 8, 2), ("Y", "Y", 8, 4),
       ("T", "T", 8, 0), ("NOTE", "M", 4, 0)]
vfp_row = [c("张三", 10), struct.pack("<i", -5), struct.pack("<d", 2.75), struct.pack("<q", 125000),
           struct.pack("<ii", 2460370, 43200000), struct.pack("<i", 8)]
write("dbf", "visual_foxpro_fpt", dbf(0x30, vfp, [(False, vfp_row)], language=0x7A, foxpro=True)
      + SPLIT + fpt(memos))

text_seeds = {
    "header_only_csv": b"",
    "plain_csv": SPLIT + b'F1,F2,F3\r\na,1,2.5\r\n"quoted, with comma","multi\nline",\r\n',
    "semicolon_no_header": b"[data.csv]\r\nColNameHeader=False\r\nFormat=Delimited(;)\r\n"
                           + SPLIT + b"1;2;3\n4;;6\n",
    "tab_declared_columns": b"[data.csv]\r\nColNameHeader=True\r\nFormat=TabDelimited\r\n"
                            b"Col1=\"a name\" Long\r\nCol2=F2 Double\r\nCol3=F3 Memo Width 10\r\n"
                            + SPLIT + b"x\ty\tz\n12\t3.5\tlong text\nabc\t\t\n",
    "gbk_fullwidth_comma": "[data.csv]\r\nCharacterSet=936\r\nFormat=Delimited(，)\r\n".encode("gbk")
                           + SPLIT + "姓名，金额\r\n张三，1\r\n".encode("gbk"),
    "utf16": b"[data.csv]\r\nCharacterSet=UNICODE\r\n" + SPLIT
             + "a,b\r\n1,2\r\n".encode("utf-16"),
    "bare_cr_lines": b"[DATA.CSV]\r\nColNameHeader=1\r\nCol2=F2 Integer\r\n" + SPLIT
                     + b"h1,h2\r1,2\r\r3,x\r",
}
text_seeds["header_only_csv"] = SPLIT + b"only,a,header"
for name, data in text_seeds.items():
    write("text", name, data)
