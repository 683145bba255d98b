#pragma once
// The Excel drivers of external-database clauses: "Excel 8.0" (Excel 97-2003 workbooks) and
// "Excel 12.0" (Excel 2007 workbooks), kinds matched in any letter case.
//   source  [Excel 12.0;HDR=NO;IMEX=1;DATABASE=P].[Sheet1$]   the worksheet as a typed table
//   target  [Excel 12.0;DATABASE=P].[R]   adds worksheet R to P (or creates P)
//           [Excel 8.0;DATABASE=P].[R]    writes a new workbook P with worksheet R
//   tables  one name per worksheet, "<sheet name>$", in workbook order, never quoted
// As a source either kind reads either format: the file's content decides (excel_workbook.h).

#include "engine/driver.h"

namespace tabulon {

Driver* excel8_driver();
Driver* excel12_driver();

}  // namespace tabulon
