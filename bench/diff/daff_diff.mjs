// The change report with daff, the common table-diff library: both versions as tables, the key
// as daff's primary key, its highlighter diff turned into one csv line per difference
// (变化,<key>,列,原值,新值). The generated files hold no quotes or commas inside a value, so a
// line splits on commas.
//   node daff_diff.mjs OLD.csv NEW.csv KEY OUT.csv
import { readFileSync, writeFileSync } from 'node:fs';
import daff from 'daff';

const [oldFile, newFile, key, out] = process.argv.slice(2);
const load = (file) => readFileSync(file, 'utf8').split(/\r?\n/).filter((l) => l).map((l) => l.split(','));
const before = load(oldFile);
const after = load(newFile);
// daff pairs repeated keys its own way; the other tools set them aside, so daff gets them too.
const repeatedIn = (rows) => {
  const seen = new Set(), repeated = new Set();
  for (const r of rows.slice(1)) (seen.has(r[0]) ? repeated : seen).add(r[0]);
  return repeated;
};
const repeated = new Set([...repeatedIn(before), ...repeatedIn(after)]);
const keep = (rows) => [rows[0], ...rows.slice(1).filter((r) => !repeated.has(r[0]))];

const flags = new daff.CompareFlags();
flags.addPrimaryKey(key);
flags.unchanged_context = 0;
const alignment = daff.compareTables(new daff.TableView(keep(before)), new daff.TableView(keep(after)), flags).align();
const result = new daff.TableView([]);
new daff.TableDiff(alignment, flags).hilite(result);

const rows = result.data;
const names = rows.find((r) => r[0] === '@@');
const keyAt = names.indexOf(key);
const lines = [`变化,${key},列,原值,新值`];
for (const r of rows) {
  if (r[0] === '+++') lines.push(`新增,${r[keyAt]},,,`);
  else if (r[0] === '---') lines.push(`删除,${r[keyAt]},,,`);
  else if (r[0] === '->') {
    for (let i = 1; i < r.length; i++) {
      const cell = String(r[i] ?? '');
      const at = cell.indexOf('->');
      if (at >= 0) lines.push(`修改,${r[keyAt]},${names[i]},${cell.slice(0, at)},${cell.slice(at + 2)}`);
    }
  }
}
writeFileSync(out, lines.join('\n') + '\n');
