// The xlsx road by the JavaScript libraries, and the input workbook it reads.
//   node xlsx_road.mjs make CSV XLSX        the csv file as a workbook of text cells (ExcelJS)
//   node xlsx_road.mjs sheetjs IN OUT       read the whole workbook, write it again
//   node xlsx_road.mjs exceljs IN OUT       streaming reader row by row into a streaming writer
//   node xlsx_road.mjs rows XLSX            prints the rows of the last sheet as csv lines
import { readFileSync, createReadStream } from 'node:fs';
import XLSX from 'xlsx';
import ExcelJS from 'exceljs';

const [mode, input, output] = process.argv.slice(2);

// ExcelJS's streaming reader needs the workbook part ahead of the sheets, as its writer puts it.
async function make() {
  const writer = new ExcelJS.stream.xlsx.WorkbookWriter({ filename: output, useSharedStrings: true });
  const sheet = writer.addWorksheet('Sheet1');
  for (const line of readFileSync(input, 'utf8').split('\r\n'))
    if (line) sheet.addRow(line.split(',')).commit();
  sheet.commit();
  await writer.commit();
}

async function exceljs() {
  const writer = new ExcelJS.stream.xlsx.WorkbookWriter({ filename: output });
  const sheet = writer.addWorksheet('Sheet1');
  const reader = new ExcelJS.stream.xlsx.WorkbookReader(createReadStream(input), {});
  for await (const worksheet of reader) {
    for await (const row of worksheet) sheet.addRow(row.values.slice(1)).commit();
    break;
  }
  sheet.commit();
  await writer.commit();
}

function rows() {
  const book = XLSX.readFile(input);
  const sheet = book.Sheets[book.SheetNames.at(-1)];
  for (const row of XLSX.utils.sheet_to_json(sheet, { header: 1, raw: false }))
    console.log(row.map((v) => `"${String(v).replaceAll('"', '""')}"`).join(','));
}

if (mode === 'make') await make();
else if (mode === 'sheetjs') XLSX.writeFile(XLSX.readFile(input), output);
else if (mode === 'exceljs') await exceljs();
else if (mode === 'rows') rows();
