/*
 * Matches the two versions' fields by name without regard to letter case. plan_columns resolves
 * each key in both versions, then the compared columns, either the listed ones or every old column
 * the new version also has, and last the columns only one side has. Keys are never compared, a
 * column listed twice is kept once, and names are stored as the old version spells them.
 */
#include "diff/column_plan.h"

#include <algorithm>

#include "formats/ascii_text.h"

namespace tabulon::diff {
namespace {

Status find_in_both(const std::vector<Field>& old_fields, const std::vector<Field>& new_fields,
                    const std::string& name, const char* role, size_t& old_index, size_t& new_index) {
    const auto o = field_index(old_fields, name);
    if (!o) return Status::not_found(std::string(role) + " " + name + " is not in the old version");
    const auto n = field_index(new_fields, name);
    if (!n) return Status::not_found(std::string(role) + " " + name + " is not in the new version");
    old_index = *o;
    new_index = *n;
    return Status::ok();
}

bool is_key(const ColumnPlan& plan, size_t old_index) {
    return std::find(plan.old_keys.begin(), plan.old_keys.end(), old_index) != plan.old_keys.end();
}

void list_one_sided(const std::vector<Field>& old_fields, const std::vector<Field>& new_fields,
                    ColumnPlan& out) {
    for (const Field& f : new_fields)
        if (!field_index(old_fields, f.name)) out.added_columns.push_back(f.name);
    for (const Field& f : old_fields)
        if (!field_index(new_fields, f.name)) out.dropped_columns.push_back(f.name);
}

}  // namespace

std::optional<size_t> field_index(const std::vector<Field>& fields, const std::string& name) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (iequals(fields[i].name, name)) return i;
    return std::nullopt;
}

Status plan_columns(const std::vector<Field>& old_fields, const std::vector<Field>& new_fields,
                    const std::vector<std::string>& keys,
                    const std::optional<std::vector<std::string>>& columns, ColumnPlan& out) {
    // The plan is reset first; a refusal returns at once, leaving only what had been resolved
    // before it.
    out = ColumnPlan{};
    if (keys.empty()) return Status::invalid_argument("name at least one key column");
    for (const std::string& key : keys) {
        size_t o = 0, n = 0;
        TABULON_RETURN_IF_ERROR(find_in_both(old_fields, new_fields, key, "key column", o, n));
        // Repeats are found by old position, so "ID" and "id" count as the same key and are
        // refused.
        if (is_key(out, o)) return Status::invalid_argument("key column " + key + " is named twice");
        out.key_names.push_back(old_fields[o].name);
        out.old_keys.push_back(o);
        out.new_keys.push_back(n);
    }
    if (columns) {
        for (const std::string& name : *columns) {
            size_t o = 0, n = 0;
            TABULON_RETURN_IF_ERROR(find_in_both(old_fields, new_fields, name, "column", o, n));
            const bool listed = std::any_of(out.compared.begin(), out.compared.end(),
                                            [&](const ComparedColumn& c) { return c.old_index == o; });
            // A key or an already listed column is skipped without a refusal; e.g. keys {id} with
            // columns {id, name, NAME} compare only name.
            if (!is_key(out, o) && !listed) out.compared.push_back({old_fields[o].name, o, n});
        }
    } else {
        // Without a list the order is the old version's; old columns the new one lacks are not
        // compared and appear in dropped_columns.
        for (size_t o = 0; o < old_fields.size(); ++o)
            if (const auto n = field_index(new_fields, old_fields[o].name); n && !is_key(out, o))
                out.compared.push_back({old_fields[o].name, o, *n});
    }
    list_one_sided(old_fields, new_fields, out);
    return Status::ok();
}

}  // namespace tabulon::diff
