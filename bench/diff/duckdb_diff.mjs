// The change report in DuckDB, as its users write it: both versions read inside the query, keys
// that repeat in either version set aside, a full outer join on the key and one comparison per
// column, written as one csv line per difference (变化,<key>,列,原值,新值).
//   node duckdb_diff.mjs OLD.csv NEW.csv KEY OUT.csv
import { readFileSync } from 'node:fs';
import { DuckDBInstance } from '@duckdb/node-api';

const [oldFile, newFile, key, out] = process.argv.slice(2);
const header = readFileSync(oldFile, 'utf8').slice(0, 4096).split(/\r?\n/)[0].split(',');
const q = (name) => `"${name.replaceAll('"', '""')}"`;
const others = header.filter((c) => c !== key);
const read = (file) => `read_csv('${file.replaceAll("'", "''")}', header = true, all_varchar = true)`;
const pairs = others.map((c) => `o.${q(c)} AS ${q('o_' + c)}, n.${q(c)} AS ${q('n_' + c)}`).join(', ');
const cells = others.map((c) => `('${c.replaceAll("'", "''")}', ${q('o_' + c)}, ${q('n_' + c)})`).join(', ');
const sql = `
COPY (
  WITH o_all AS (SELECT * FROM ${read(oldFile)}),
       n_all AS (SELECT * FROM ${read(newFile)}),
       repeated AS (SELECT ${q(key)} AS k FROM o_all GROUP BY 1 HAVING count(*) > 1
                    UNION SELECT ${q(key)} FROM n_all GROUP BY 1 HAVING count(*) > 1),
       o AS (SELECT * FROM o_all WHERE ${q(key)} NOT IN (SELECT k FROM repeated)),
       n AS (SELECT * FROM n_all WHERE ${q(key)} NOT IN (SELECT k FROM repeated)),
       j AS (SELECT o.${q(key)} AS ok, n.${q(key)} AS nk, ${pairs}
             FROM o FULL OUTER JOIN n ON o.${q(key)} = n.${q(key)})
  SELECT '删除' AS 变化, ok AS ${q(key)}, NULL AS 列, NULL AS 原值, NULL AS 新值 FROM j WHERE nk IS NULL
  UNION ALL
  SELECT '新增', nk, NULL, NULL, NULL FROM j WHERE ok IS NULL
  UNION ALL
  SELECT '修改', ok, c.col, c.old, c.new
  FROM j, LATERAL (VALUES ${cells}) c(col, old, new)
  WHERE ok IS NOT NULL AND nk IS NOT NULL AND coalesce(c.old, '') <> coalesce(c.new, '')
) TO '${out.replaceAll("'", "''")}' (HEADER, DELIMITER ',')`;
const db = await DuckDBInstance.create(':memory:');
const con = await db.connect();
await con.run(sql);
