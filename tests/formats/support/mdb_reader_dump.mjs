// Prints what the npm package mdb-reader sees in an Access database, one fact per line, for the
// C++ tests to compare with (text and bytes in hex so no escaping is needed):
//   T <table>                      a table name, in the reader's order
//   C <table> <column> <type> <size>
//   V <table> <row> <column> <kind>:<value>
// kinds: Z null, N number, Y yes/no (1/0), D date as OLE day number, M currency text,
// S text (UTF-8 hex), B bytes (hex), G GUID text. Fields are separated by tabs.
// An optional second argument k prints only every k-th row (all rows are still decoded).
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const reader = new MDBReader(readFileSync(process.argv[2]));
const stride = Number(process.argv[3] || 1);
const hex = (s) => Buffer.from(s, "utf8").toString("hex");
const value = (v, type) => {
  if (v === null || v === undefined) return "Z:";
  if (v instanceof Date) return "D:" + (v.getTime() / 86400000 + 25569);
  if (Buffer.isBuffer(v)) return "B:" + v.toString("hex");
  if (type === "boolean") return "Y:" + (v ? 1 : 0);
  if (type === "currency") return "M:" + v;
  if (type === "repid") return "G:" + v;
  if (type === "numeric") return "N:" + v;
  if (typeof v === "number" || typeof v === "bigint") return "N:" + v;
  return "S:" + hex(String(v));
};
const out = [];
const tables = reader.getTableNames();
for (const name of tables) out.push(["T", hex(name)].join("\t"));
for (const name of tables) {
  const table = reader.getTable(name);
  const columns = table.getColumns();
  for (const c of columns) out.push(["C", hex(name), hex(c.name), c.type, c.size].join("\t"));
  table.getData().forEach((row, r) => {
    if (r % stride !== 0) return;
    for (const c of columns) out.push(["V", hex(name), r, hex(c.name), value(row[c.name], c.type)].join("\t"));
  });
}
process.stdout.write(out.join("\n") + "\n");
