#pragma once
// The first-record query: of all records of 去所选重复 that share a value of one field, the
// first in stored order is kept in 去所选重复结果 with all its columns. Four statements:
//
//   alter table 去所选重复 add id int identity(1,1)
//   select min(ID) as ID into 临时1 from 去所选重复 group by [F]
//   select * into 去所选重复结果 from 去所选重复 where ID in(select ID from 临时1)
//   alter table 去所选重复结果 drop column id
//
// The counter numbers the records in stored order, which is the order the copy read them from
// the source. The field is bracketed, so a name with blanks or punctuation groups too. When the
// table has a column of its own named id (in any letter case), the counter takes another name
// and that column stays in the result with its values. Grouping is the engine's: text without
// regard to letter case, all Nulls one group.
//
// With several fields a record is repeated when it equals an earlier one in all of them
// together ("group by [a],[b]"). With a cleanup option set, text fields are grouped by cleaned
// copies (exchange/cleaned_columns.h), which the result then drops as it drops the counter.

#include <string>
#include <vector>

#include "engine/connection.h"
#include "formats/status.h"
#include "formats/table.h"
#include "formats/text_cleanup.h"

namespace tabulon::dedupe {

// "id" unless a field already has that name (letter case ignored); then the first of "id_1",
// "id_2", ... that none has.
std::string counter_column(const std::vector<Field>& fields);

// The four statements for the chosen field (or fields) and counter column.
std::vector<std::string> first_record_statements(const std::string& field,
                                                 const std::string& counter);
std::vector<std::string> first_record_statements(const std::vector<std::string>& fields,
                                                 const std::string& counter);

// Runs them on an open connection to a database holding 去所选重复. An older 临时1 or
// 去所选重复结果 is dropped first, so a result is never a stale one. Stops at the first
// statement the engine refuses and returns its reason.
Status run_first_record_query(engine::Connection& connection, const std::string& field);
// The same on several fields; none: every field of the table.
Status run_first_record_query(engine::Connection& connection, const std::vector<std::string>& fields,
                              TextCleanup cleanup);

}  // namespace tabulon::dedupe
