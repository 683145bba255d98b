# The road's jobs in pandas: both csv files read as text, the job, the result written as csv.
#   python3 pandas_road.py one|common|first DIR OUT [ENCODING]   (default utf-8)
import sys

import pandas as pd

NAMES = ["F1", "F2", "F3", "F4", "F5", "F6"]


def read(path):
    encoding = sys.argv[4] if len(sys.argv) > 4 else "utf-8"
    return pd.read_csv(path, header=None, names=NAMES, dtype=str, keep_default_na=False,
                       encoding=encoding)


def main():
    job, folder, out = sys.argv[1:4]
    a = read(f"{folder}/a.csv")
    if job == "one":
        b = read(f"{folder}/b.csv")
        result = a[~a["F1"].isin(b["F1"])]
    elif job == "common":
        b = read(f"{folder}/b.csv").add_prefix("b_")
        result = a.merge(b, left_on="F1", right_on="b_F1")
    else:
        result = a.drop_duplicates("F1", keep="first")
    result.to_csv(out, index=False)


main()
