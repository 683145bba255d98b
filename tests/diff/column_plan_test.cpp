// Choosing the key and compared columns of two versions by name.
#include <gtest/gtest.h>

#include "diff/column_plan.h"

namespace tabulon::diff {
namespace {

// Builds text fields from bare names, which is enough for tests that match columns by name.
std::vector<Field> fields(std::initializer_list<const char*> names) {
    std::vector<Field> out;
    for (const char* n : names) out.push_back(Field{n, FieldType::Text});
    return out;
}

std::vector<std::string> compared_names(const ColumnPlan& plan) {
    std::vector<std::string> out;
    for (const ComparedColumn& c : plan.compared) out.push_back(c.name);
    return out;
}

// Keys and columns match across versions in any case, but the old version's spelling is reported
// (ID, Name). Compared columns follow the old order, with new_index pointing into the new list.
// Names found on one side only become added or dropped columns.
TEST(ColumnPlan, MatchesByNameInAnyCaseAndListsOneSidedColumns) {
    ColumnPlan plan;
    ASSERT_TRUE(plan_columns(fields({"ID", "Name", "Old", "Dept"}), fields({"dept", "New", "id", "NAME"}),
                             {"id"}, std::nullopt, plan).is_ok());
    EXPECT_EQ(plan.key_names, (std::vector<std::string>{"ID"}));
    EXPECT_EQ(plan.old_keys, (std::vector<size_t>{0}));
    EXPECT_EQ(plan.new_keys, (std::vector<size_t>{2}));
    EXPECT_EQ(compared_names(plan), (std::vector<std::string>{"Name", "Dept"}));
    EXPECT_EQ(plan.compared[0].new_index, 3u);
    EXPECT_EQ(plan.compared[1].new_index, 0u);
    EXPECT_EQ(plan.added_columns, (std::vector<std::string>{"New"}));
    EXPECT_EQ(plan.dropped_columns, (std::vector<std::string>{"Old"}));
}

// Narrowing the compared columns leaves out any key named there and takes a name repeated in
// another case only once. So {"c","A","C","b"}, with keys a and B, leaves only c.
TEST(ColumnPlan, NarrowedColumnsLeaveKeysAndRepeatsOut) {
    ColumnPlan plan;
    ASSERT_TRUE(plan_columns(fields({"a", "b", "c"}), fields({"a", "b", "c"}), {"a", "B"},
                             std::vector<std::string>{"c", "A", "C", "b"}, plan).is_ok());
    EXPECT_EQ(plan.old_keys, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(compared_names(plan), (std::vector<std::string>{"c"}));
}

// Each case checks only that the reason appears in the status text. A key must exist in both
// versions, with the old one checked first, and a compared column likewise.
TEST(ColumnPlan, RefusesWhatIsMissingByName) {
    struct Case {
        std::vector<std::string> keys;
        std::optional<std::vector<std::string>> columns;
        const char* reason;
    };
    const Case cases[] = {
        {{}, std::nullopt, "at least one key"},
        {{"x"}, std::nullopt, "key column x is not in the old version"},
        {{"only_new"}, std::nullopt, "key column only_new is not in the old version"},
        {{"only_old"}, std::nullopt, "key column only_old is not in the new version"},
        {{"a", "A"}, std::nullopt, "key column A is named twice"},
        {{"a"}, std::vector<std::string>{"only_old"}, "column only_old is not in the new version"},
        {{"a"}, std::vector<std::string>{"b", "z"}, "column z is not in the old version"},
    };
    for (const Case& c : cases) {
        ColumnPlan plan;
        // Both versions share a and b, and each has one column the other lacks.
        const Status st = plan_columns(fields({"a", "b", "only_old"}), fields({"a", "b", "only_new"}),
                                       c.keys, c.columns, plan);
        EXPECT_NE(st.to_string().find(c.reason), std::string::npos) << st.to_string();
    }
}

}  // namespace
}  // namespace tabulon::diff
