// The same positional join and filter in DuckDB: the three csv files side by side by row
// number, two conditions, the result written to csv. Usage: node duckdb_query.mjs DIR
import { DuckDBInstance } from '@duckdb/node-api';

const dir = process.argv[2];
const db = await DuckDBInstance.create(':memory:');
const con = await db.connect();
const table = (name) =>
  `(SELECT *, row_number() OVER () AS rn FROM read_csv('${dir}/${name}', header = false, all_varchar = true,
     columns = {'F1': 'VARCHAR', 'F2': 'VARCHAR', 'F3': 'VARCHAR'}))`;
let start = performance.now();
await con.run(`CREATE TABLE t1 AS SELECT * FROM ${table('a.csv')}`);
await con.run(`CREATE TABLE t2 AS SELECT * FROM ${table('b.csv')}`);
await con.run(`CREATE TABLE t3 AS SELECT * FROM ${table('c.csv')}`);
console.log(`duckdb  load 3 tables        ${((performance.now() - start) / 1000).toFixed(2).padStart(7)} s`);
start = performance.now();
await con.run(`COPY (SELECT t1.F1, t2.F2, t3.F3 FROM t1 LEFT JOIN t2 ON t1.rn = t2.rn LEFT JOIN t3 ON t2.rn = t3.rn
  WHERE TRY_CAST(t1.F3 AS DOUBLE) > 500 AND t2.F2 ILIKE 'n1%' ORDER BY t1.rn)
  TO '${dir}/duck_out.csv' (HEADER, DELIMITER ',')`);
console.log(`duckdb  query + csv export   ${((performance.now() - start) / 1000).toFixed(2).padStart(7)} s`);
