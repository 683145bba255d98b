// The road's jobs in DuckDB: load the csv files as text tables, run the job, write csv.
//   node duckdb_road.mjs one|common|first DIR OUT
import { DuckDBInstance } from '@duckdb/node-api';

const [job, dir, out] = process.argv.slice(2);
const columns = `{'F1': 'VARCHAR', 'F2': 'VARCHAR', 'F3': 'VARCHAR', 'F4': 'VARCHAR', 'F5': 'VARCHAR', 'F6': 'VARCHAR'}`;
const load = (table, file) =>
  `CREATE TABLE ${table} AS SELECT *, row_number() OVER () AS rn FROM read_csv('${dir}/${file}',
     header = false, all_varchar = true, columns = ${columns})`;
const queries = {
  one: 'SELECT a.F1, a.F2, a.F3, a.F4, a.F5, a.F6 FROM a WHERE NOT EXISTS (SELECT 1 FROM b WHERE b.F1 = a.F1)',
  common: 'SELECT a.F1, a.F2, a.F3, a.F4, a.F5, a.F6, b.F1, b.F2, b.F3, b.F4, b.F5, b.F6 FROM a JOIN b ON a.F1 = b.F1',
  first: 'SELECT F1, F2, F3, F4, F5, F6 FROM a QUALIFY row_number() OVER (PARTITION BY F1 ORDER BY rn) = 1',
};
const db = await DuckDBInstance.create(':memory:');
const con = await db.connect();
await con.run(load('a', 'a.csv'));
if (job !== 'first') await con.run(load('b', 'b.csv'));
await con.run(`COPY (${queries[job]}) TO '${out}' (HEADER, DELIMITER ',')`);
