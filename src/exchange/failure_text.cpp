#include "exchange/failure_text.h"

namespace tabulon::exchange {

const char* failure_text(Status::Code code) {
    using Code = Status::Code;
    // No default: a kind added to Status without a sentence here is a compiler warning.
    switch (code) {
        case Code::ok: return "";
        case Code::not_found: return "找不到要用的文件、工作表、表或列，请检查名称是否写对、文件是否还在。";
        case Code::corrupt: return "文件已损坏或不完整，无法读取。";
        case Code::unsupported: return "本程序不能读写这种文件或其中的内容。";
        case Code::invalid_argument: return "填写的内容有误或不完整，程序无法执行，请检查所填的条件和表格。";
        case Code::already_exists: return "要建立的文件、表或列已经存在。";
        case Code::io_error:
            return "读写文件时出错：文件可能正被其他程序使用，或磁盘已满、没有写入权限。";
        case Code::limit_exceeded: return "数据或条件超出了限度：行数、列数或条件的嵌套层数太多。";
    }
    return "";
}

}  // namespace tabulon::exchange
