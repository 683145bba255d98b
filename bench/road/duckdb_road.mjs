// The road's jobs in DuckDB as its users write them: the csv files read inside the query as text,
// the job, the result written as csv; only the first record per key needs a row number.
//   node duckdb_road.mjs one|common|first DIR OUT
import { DuckDBInstance } from '@duckdb/node-api';

const [job, dir, out] = process.argv.slice(2);
const read = (file) => `read_csv('${dir}/${file}', header = false, all_varchar = true)`;
const queries = {
  one: `SELECT a.* FROM ${read('a.csv')} a ANTI JOIN ${read('b.csv')} b ON a.column0 = b.column0`,
  common: `SELECT a.*, b.* FROM ${read('a.csv')} a JOIN ${read('b.csv')} b ON a.column0 = b.column0`,
  first: `SELECT * EXCLUDE (rn) FROM (SELECT *, row_number() OVER () AS rn FROM ${read('a.csv')})
          QUALIFY row_number() OVER (PARTITION BY column0 ORDER BY rn) = 1`,
};
const db = await DuckDBInstance.create(':memory:');
const con = await db.connect();
await con.run(`COPY (${queries[job]}) TO '${out}' (HEADER, DELIMITER ',')`);
