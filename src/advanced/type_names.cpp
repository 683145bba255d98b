/*
 * Maps an ADO field type code to a structure-grid caption, and a caption to an ALTER COLUMN word,
 * through one table searched entry by entry, with OLE 对象 and Binary as the fallbacks.
 */
#include "advanced/type_names.h"

#include <algorithm>
#include <initializer_list>

namespace tabulon::advanced {
namespace {

struct CaptionCodes {
    const char* caption;
    std::initializer_list<int> codes;
    const char* ddl_word;
};

const CaptionCodes kTypes[] = {
    {"文本", {8, 129, 130, 200, 202}, "varchar"},
    {"备注", {201, 203}, "text"},
    {"长整型数字", {3, 19, 20, 21}, "Long"},
    {"整型数字", {2, 18}, "Short"},
    {"单精度型数字", {4}, "Single"},
    {"双精度型数字", {5, 14, 16, 131}, "Double"},
    {"字节型数字", {17}, "Byte"},
    {"日期/时间", {7, 135}, "Time"},
    {"货币", {6}, "Currency"},
    {"是/否", {11}, "bit"},
};

constexpr const char* kOtherCaption = "OLE 对象";
constexpr const char* kOtherDdlWord = "Binary";

}  // namespace

std::string type_caption(int ado_type_code) {
    for (const CaptionCodes& type : kTypes)
        if (std::ranges::find(type.codes, ado_type_code) != type.codes.end()) return type.caption;
    return kOtherCaption;
}

std::string type_ddl_word(std::string_view caption) {
    for (const CaptionCodes& type : kTypes)
        if (caption == type.caption) return type.ddl_word;
    return kOtherDdlWord;
}

}  // namespace tabulon::advanced
