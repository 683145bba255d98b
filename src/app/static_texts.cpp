/*
 * Builds the two fixed page texts: the introduction followed by its change history, and the about
 * text with the version taken from the build's version header. Both are assembled from literals,
 * so they change only when the program is rebuilt.
 */
#include "app/static_texts.h"

#include <QStringList>

#include "tabulon_version.h"

namespace tabulon::app {

QString introduction_text() {
    // Every line is followed by an empty line, as the page has always shown it.
    const QStringList lines = {
        QStringLiteral("    本软件用于单表或联合多个表进行数据查找、写入、删除等操作，可使用内置条件，也可以"),
        QStringLiteral("自定义条件。"),
        QStringLiteral("    目前支持的格式为csv、txt（支持任意分隔符）、excel2003及以下、excel2007、mdb、dbf"),
        QStringLiteral("（dbase）格式。"),
        QStringLiteral("****************************************************************"),
        QStringLiteral("更新记录："),
        QStringLiteral("V2.1  2026年12月"),
        QStringLiteral("    1.在 Linux 桌面上运行，界面与操作方式保持不变。"),
        QStringLiteral("    2.工作数据库放在程序目录；程序目录不可写时，改放在用户数据目录。"),
        QStringLiteral("    3.处理大表时，等待窗口显示已处理的行数。"),
        QStringLiteral("V2.0"),
        QStringLiteral("    1.增加高级查询、高级更新、高级删除三个页面，可联合多个表设置条件。"),
        QStringLiteral("    2.增加列数据类型的修改。"),
        QStringLiteral("    3.增加dbf对比与自定义分隔符的文本对比。"),
        QStringLiteral("V1.0"),
        QStringLiteral("    1.简单文本对比、excel与mdb表的对比和去重复。"),
    };
    // The text opens with a newline and each line adds two more, so N lines give 2N+1 newlines,
    // and an empty list would still yield a single newline.
    QString text = QStringLiteral("\n");
    for (const QString& line : lines) text += line + QStringLiteral("\n\n");
    return text;
}

QString about_text() {
    // TABULON_SHORT_VERSION has to expand to a string literal, because it is pasted between
    // adjacent literals at compile time rather than joined at run time.
    return QStringLiteral(
        "Tabulon  V" TABULON_SHORT_VERSION "\n\n"
        "    本软件用于办公数据的对比、去重复与多表查询、更新、删除。所有操作均在程序自带的临时数据库中进行，"
        "不会改动原文件；结果保存为您另选的新文件。\n\n"
        "    使用前请先阅读首页的软件介绍。\n\n"
        "联系我们：\n"
        "    网站：https://tabulon.example.org/\n"
        "    邮箱：support@tabulon.example.org");
}

}  // namespace tabulon::app
