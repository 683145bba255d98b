// The benchmark table written by SheetJS (npm package xlsx), for comparison.
// Usage: node sheetjs_write.js OUT.xlsx ROWS [MODULE_DIR]
const path = process.argv[2], rows = parseInt(process.argv[3], 10);
const XLSX = require(process.argv[4] ? process.argv[4] + "/xlsx" : "xlsx");
const fs = require("fs");
const cities = ["北京", "上海", "广州", "深圳", "杭州", "成都", "武汉"];
const start = Date.now();
const data = [["名称", "城市", "金额", "日期", "编号", "有效"]];
for (let i = 0; i < rows; ++i) {
  const day = 40000 + (i % 5000) + (i % 3) * 0.25;
  data.push(["客户" + ((i * 7919) % 100003), cities[i % 7], (i % 100000) * 1.25,
             new Date(Date.UTC(1899, 11, 30) + day * 86400000), i, i % 2 === 1]);
}
const ws = XLSX.utils.aoa_to_sheet(data, {cellDates: true});
const wb = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(wb, ws, "结果");
XLSX.writeFile(wb, path, {compression: true});
const seconds = (Date.now() - start) / 1000;
console.log(`${"SheetJS".padEnd(28)} ${String(rows).padStart(8)} rows  ${seconds.toFixed(3).padStart(6)} s  ${(rows / seconds).toFixed(0).padStart(9)} rows/s  ${String(fs.statSync(path).size).padStart(10)} bytes`);
