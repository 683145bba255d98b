#!/usr/bin/env python3
"""The change report in pandas, as its users write it: read both versions as text, set aside the
keys that repeat in either, merge on the key for the added and removed records, and
DataFrame.compare on the shared keys for the changed cells.

  pandas_diff.py OLD.csv NEW.csv KEY OUT.csv
"""
import sys

import pandas as pd

old_file, new_file, key, out = sys.argv[1:5]
old = pd.read_csv(old_file, dtype=str, keep_default_na=False)
new = pd.read_csv(new_file, dtype=str, keep_default_na=False)
repeated = set(old[key][old[key].duplicated()]) | set(new[key][new[key].duplicated()])
old = old[~old[key].isin(repeated)].set_index(key)
new = new[~new[key].isin(repeated)].set_index(key)

merged = old[[]].merge(new[[]], left_index=True, right_index=True, how="outer", indicator=True)
removed = merged.index[merged["_merge"] == "left_only"]
added = merged.index[merged["_merge"] == "right_only"]
shared = merged.index[merged["_merge"] == "both"]
columns = [c for c in old.columns if c in new.columns]
changes = old.loc[shared, columns].compare(new.loc[shared, columns]).stack(level=0)

frames = [
    pd.DataFrame({"变化": "删除", key: removed, "列": "", "原值": "", "新值": ""}),
    pd.DataFrame({"变化": "新增", key: added, "列": "", "原值": "", "新值": ""}),
    pd.DataFrame({"变化": "修改", key: changes.index.get_level_values(0),
                  "列": changes.index.get_level_values(1),
                  "原值": changes["self"].values, "新值": changes["other"].values}),
]
pd.concat(frames).to_csv(out, index=False)
