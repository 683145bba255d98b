// The three advanced pages driven through their controls and scripted dialogs: temporary names,
// the views of what is loaded, type changes, the grids' editing rules and hints, the page clear,
// and the query, update and delete with their exports read back by independent readers.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "advanced/conditions.h"
#include "advanced/loading.h"
#include "common/offered_kinds.h"
#include "advanced/support/page_driver.h"
#include "advanced/type_names.h"
#include "exchange/ui/work_files.h"
#include "advanced/support/read_back.h"
#include "advanced/support/work_folder.h"

using namespace tabulon;
using namespace tabulon::advanced_test::controls;
using advanced::AdvancedKind;
using advanced::AdvancedPage;
using advanced_test::control;
using advanced_test::enter_cell;
using advanced_test::entries;
using advanced_test::fill_row;
using advanced_test::open_and_read;
using advanced_test::TextRows;

namespace {

const std::vector<std::string> kTenRows = {
    "'a1', 1", "'a2', 2", "'a3', 3", "'a4', 4", "'a5', 5", "'a6', 6", "'a7', 7", "'a8', 8", "'a9', 9", "'a10', 10"};

QString q(const std::string& s) { return QString::fromStdString(s); }

TextRows read_back(const QString& path, const QString& table) {
    TextRows rows;
    std::string error;
    if (!advanced_test::read_back(path.toStdString(), table.toStdString(), rows, error))
        qWarning("read back %s: %s", qPrintable(path), error.c_str());
    return rows;
}

std::vector<std::string> first_column(const TextRows& rows) {
    std::vector<std::string> values;
    for (size_t r = 1; r < rows.size(); ++r) values.push_back(rows[r].empty() ? "" : rows[r][0]);
    return values;
}

}  // namespace

class AdvancedPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        folder_ = std::make_unique<advanced_test::WorkFolder>();
        platform_ = std::make_unique<ui::ScriptedPlatform>();
        installed_ = std::make_unique<ui::ScriptedPlatform::Installed>(*platform_);
        host_ = std::make_unique<QTabWidget>();
        query_ = new AdvancedPage(AdvancedKind::query, host_.get());
        update_ = new AdvancedPage(AdvancedKind::update, host_.get());
        remove_ = new AdvancedPage(AdvancedKind::remove, host_.get());
        update_->share_dialogs_of(*query_);
        remove_->share_dialogs_of(*query_);
        host_->resize(760, 460);
        host_->show();
        QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
    }

    void cleanup() {
        QCOMPARE(platform_->unexpected_dialogs(), 0);
        QVERIFY(!platform_->message_shown_while_busy());
        host_.reset();
        installed_.reset();
        platform_.reset();
        folder_.reset();
    }

    // Names from the file's place in the opened list and the sheet's place in the combo; the
    // file-kind controls fit the last opened file; reading is once per opening.
    void temporary_names_and_views() {
        const QString book = source("书.xlsx", "F1 long, F2 varchar", {"1, 'x'"});
        const QString text = source("表.csv", "F1 long, F2 varchar", {"1, 'x'"});
        AdvancedPage* page = query_;
        open_and_read(page, *platform_, book);  // the first sheet, chosen on opening
        QCOMPARE(platform_->messages(), QStringList());
        QVERIFY(!read_button(page)->isEnabled());
        QCOMPARE(entries(temporary_names(page)), QStringList{"1_1"});

        open_and_read(page, *platform_, book, 1, true);  // sheets 结果见表二, 数据
        QVERIFY(header_check_box(page)->isVisibleTo(page));
        QVERIFY(!text_header_check_box(page)->isVisibleTo(page));
        open_and_read(page, *platform_, text, -1, false, QStringLiteral("2"));
        QVERIFY(!header_check_box(page)->isVisibleTo(page));
        QVERIFY(text_header_check_box(page)->isVisibleTo(page));
        // Unticked at start and by the work-file cleanup, as the sheets' box is.
        text_header_check_box(page)->setChecked(true);
        ui::untick_header_boxes();
        QVERIFY(!text_header_check_box(page)->isChecked());
        QVERIFY(column_count_box(page)->isVisibleTo(page));
        QVERIFY(!delimiter_box(page)->isVisibleTo(page));
        QVERIFY(!table_name_combo(page)->isVisibleTo(page));
        open_and_read(page, *platform_, book, 0);
        QCOMPARE(entries(opened_files(page)), (QStringList{"书.xlsx", "书.xlsx", "表.csv", "书.xlsx"}));
        QCOMPARE(entries(status_opened_files(page)), entries(opened_files(page)));
        QCOMPARE(entries(temporary_names(page)), (QStringList{"1_1", "2_2", "3_1", "4_1"}));
        QCOMPARE(platform_->messages(), QStringList());

        // The structure grid shows the last read table: the blank workbook's sheet, one column.
        QCOMPARE(structure_grid(page)->text_matrix(0, 1), QStringLiteral("数据类型"));
        // A double-click on the status list selects the same place in the others (the csv file).
        status_opened_files(page)->setCurrentRow(2);
        emit status_opened_files(page)->itemDoubleClicked(status_opened_files(page)->item(2));
        QCOMPARE(opened_files(page)->currentRow(), 2);
        QCOMPARE(temporary_names(page)->currentRow(), 2);
        QCOMPARE(entries(column_names(page)), (QStringList{"F1", "F2"}));
        QCOMPARE(structure_grid(page)->rows(), 3);
        QCOMPARE(structure_grid(page)->text_matrix(1, 0), QStringLiteral("F1"));
        QCOMPARE(structure_grid(page)->text_matrix(1, 1), QStringLiteral("文本"));
        QCOMPARE(structure_grid(page)->text_matrix(1, 2), QStringLiteral("255"));
    }

    // A source whose sheets or tables cannot be listed says why when it is opened; it is still
    // listed as opened, and reading it asks for a table as for any unchosen one.
    void unreadable_source_says_why_on_opening_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "坏.xls";
        QTest::newRow("xlsx") << "坏.xlsx";
        QTest::newRow("mdb") << "坏.mdb";
    }
    void unreadable_source_says_why_on_opening() {
        QFETCH(QString, name);
        const QString broken = q(folder_->file(name.toStdString()));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no table in here");
        file.close();
        platform_->answer_open(broken);
        open_button(query_)->click();
        QCOMPARE(platform_->messages().size(), 1);
        const QString shown = platform_->messages().first();
        QVERIFY2(shown.startsWith(QStringLiteral("打开失败！\n")) && shown.size() > 6, qPrintable(shown));
        QCOMPARE(table_name_combo(query_)->count(), 0);
        QCOMPARE(entries(opened_files(query_)), QStringList{name});
        read_button(query_)->click();
        QCOMPARE(platform_->messages().last(), QStringLiteral("还没有在下拉菜单中选择表名"));
    }

    // 第一行作表头 clicked after a workbook was read: 读入数据 is enabled again and reads the same
    // sheet the other way under the same temporary name, the three lists still paired.
    void header_box_lets_the_last_workbook_be_read_again() {
        const QString first = source("甲.dbf", "G1 long", {"7"});
        const QString book = source("书.xls", "编号 long, 名称 varchar", {"1, 'x'"});
        open_and_read(query_, *platform_, first);
        open_and_read(query_, *platform_, book, 0, false);
        QCOMPARE(entries(column_names(query_)), (QStringList{"F1", "F2"}));
        QVERIFY(!read_button(query_)->isEnabled());

        header_check_box(query_)->click();
        QVERIFY(read_button(query_)->isEnabled());
        opened_files(query_)->setCurrentRow(0);  // a double-click elsewhere does not redirect it
        read_button(query_)->click();
        QCOMPARE(platform_->messages(), QStringList());
        QCOMPARE(entries(opened_files(query_)), (QStringList{"甲.dbf", "书.xls"}));
        QCOMPARE(entries(temporary_names(query_)), (QStringList{"1_1", "2_1"}));
        QCOMPARE(temporary_names(query_)->currentRow(), 1);
        QCOMPARE(entries(column_names(query_)), (QStringList{"编号", "名称"}));
        QCOMPARE(structure_grid(query_)->text_matrix(1, 0), QStringLiteral("编号"));
        QCOMPARE(advanced::loaded_table_columns("1_1"), std::vector<std::string>{"G1"});

        // Another page opened a file since: the shared dialog no longer names this page's
        // workbook, and the box enables nothing.
        open_and_read(update_, *platform_, source("表.csv", "F1 long", {"1"}));
        header_check_box(query_)->click();
        QVERIFY(!read_button(query_)->isEnabled());
    }

    // Names as the first number counts openings: 1_2, 2_1, 3_1.
    void names_one_two_then_two_one_then_three_one() {
        const QString book = source("书.xls", "F1 long", {"1"});
        const QString mdb = source("库.mdb", "F1 long", {"1"});
        const QString text = source("表.csv", "F1 long", {"1"});
        const QString two_sheets = source("两页.xlsx", "F1 long", {"1"});
        open_and_read(update_, *platform_, mdb, 0);
        clear(update_);
        open_and_read(update_, *platform_, two_sheets, 1);
        open_and_read(update_, *platform_, text);
        open_and_read(update_, *platform_, book, 0);
        QCOMPARE(entries(temporary_names(update_)), (QStringList{"1_2", "2_1", "3_1"}));
        QVERIFY(platform_->messages().isEmpty());
    }

    // A column of letters refuses to become a number and stays text; a column of digit texts
    // changes; the grid shows what the table now has.
    void type_change_refused_for_letters() {
        const QString book = source("编号.xls", "姓名 varchar(10), 编号 varchar(10)", {"'张三', '12'", "'李四', '34'"});
        open_and_read(remove_, *platform_, book, 0, true);
        ui::FlexGrid* grid = structure_grid(remove_);
        QCOMPARE(grid->text_matrix(2, 0), QStringLiteral("编号"));
        QCOMPARE(grid->text_matrix(2, 1), QStringLiteral("文本"));
        QVERIFY(enter_cell(grid, 1, 1));
        QCOMPARE(grid->col_combo_list(1), QString::fromUtf8(advanced::kTypeDropDown));
        QVERIFY(!enter_cell(grid, 1, 0));  // names and sizes are not edited
        QVERIFY(!enter_cell(grid, 1, 2));
        grid->set_text_matrix(1, 1, QStringLiteral("长整型数字"));
        grid->set_text_matrix(2, 1, QStringLiteral("长整型数字"));
        change_types_button(remove_)->click();
        QCOMPARE(grid->text_matrix(1, 1), QStringLiteral("文本"));
        QCOMPARE(grid->text_matrix(2, 1), QStringLiteral("长整型数字"));
        QCOMPARE(grid->text_matrix(2, 2), QStringLiteral("4"));
        QVERIFY(platform_->messages().isEmpty());
    }

    // The condition grid's lists, the link cell of row 1, the hints, the column-name picker, and
    // the page clear that keeps the grid's rows.
    void condition_grid_rules_hints_and_clear() {
        const QString one = source("一.dbf", "F1 long, F2 varchar(5)", {"1, 'a'"});
        const QString two = source("二.dbf", "G1 long, G2 varchar(5)", {"1, 'a'"});
        open_and_read(query_, *platform_, one);
        open_and_read(query_, *platform_, two);
        ui::FlexGrid* grid = condition_grid(query_);
        QVERIFY(!enter_cell(grid, 1, 0));
        add_condition_button(query_)->click();
        QCOMPARE(grid->rows(), 3);
        QVERIFY(enter_cell(grid, 2, 0));
        QCOMPARE(grid->col_combo_list(0), QStringLiteral("或者|并且"));
        QVERIFY(enter_cell(grid, 1, 1));
        QCOMPARE(grid->col_combo_list(1), QStringLiteral("|1_1|2_1"));
        grid->set_text_matrix(1, 1, QStringLiteral("1_1"));
        QVERIFY(enter_cell(grid, 1, 2));
        QCOMPARE(grid->col_combo_list(2), QStringLiteral("|F1|F2"));
        QCOMPARE(opened_files(query_)->currentRow(), 0);
        QCOMPARE(structure_grid(query_)->text_matrix(1, 0), QStringLiteral("F1"));
        QVERIFY(enter_cell(grid, 1, 3));
        QCOMPARE(grid->col_combo_list(3), QString::fromUtf8(advanced::kOperatorList));

        struct {
            const char* op;
            bool hint;
        } hints[] = {{"Between", true}, {"我要自己输入条件", true}, {"between", false}, {"~", false}};
        for (const auto& h : hints) {
            grid->set_text_matrix(1, 3, QString::fromUtf8(h.op));
            QVERIFY(enter_cell(grid, 1, 4));
            QCOMPARE(hint_box(query_)->toPlainText().isEmpty(), !h.hint);
        }
        grid->set_text_matrix(1, 3, QStringLiteral("Is Null"));
        QVERIFY(enter_cell(grid, 1, 4));
        QCOMPARE(hint_box(query_)->toPlainText(), QStringLiteral("Is Null 表示没有值，此时不需要输入任何字符"));
        QVERIFY(enter_cell(grid, 1, 1));  // other cells leave the hint as it is
        QVERIFY(!hint_box(query_)->toPlainText().isEmpty());

        // Double-clicking a column name of 2_1 writes its reference into the current cell.
        temporary_names(query_)->setCurrentRow(1);
        emit temporary_names(query_)->itemDoubleClicked(temporary_names(query_)->item(1));
        QCOMPARE(entries(column_names(query_)), (QStringList{"G1", "G2"}));
        grid->set_current_cell(2, 4);
        emit column_names(query_)->itemDoubleClicked(column_names(query_)->item(0));
        QCOMPARE(grid->text_matrix(2, 4), QStringLiteral("[2_1]![G1]"));

        // The structure grid's name cells pick result columns, twice if entered twice.
        enter_cell(structure_grid(query_), 1, 0);
        enter_cell(structure_grid(query_), 1, 0);
        QCOMPARE(entries(result_columns(query_)), (QStringList{"2_1.G1", "2_1.G1"}));
        emit result_columns(query_)->itemDoubleClicked(result_columns(query_)->item(0));
        QCOMPARE(entries(result_columns(query_)), (QStringList{"2_1.G1"}));

        clear_all_button(query_)->click();
        for (QListWidget* list : {opened_files(query_), status_opened_files(query_), temporary_names(query_),
                                  column_names(query_), result_columns(query_)})
            QCOMPARE(list->count(), 0);
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->text_matrix(2, 4), QString());
        QCOMPARE(grid->text_matrix(0, 4), QStringLiteral("输入自定义内容"));
        QVERIFY(hint_box(query_)->toPlainText().isEmpty());
        QVERIFY(!QFile::exists(QString::fromStdString(folder_->file("结果表.mdb"))));
    }

    // One source of each kind queried on its own with a condition; each export read back.
    void query_each_source_kind_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("column");  // the number column's name once loaded
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("sheet");   // where the reader finds the result
        QTest::newRow("xls to csv") << "源.xls" << true << "" << "" << "数量" << "出.csv" << "";
        QTest::newRow("xlsx to xlsx") << "源.xlsx" << false << "" << "" << "F2" << "出.xlsx" << "高级查询";
        QTest::newRow("mdb to mdb") << "源.mdb" << false << "" << "" << "数量" << "出.mdb" << "高级查询";
        QTest::newRow("csv to xls") << "源.csv" << false << "2" << "" << "F2" << "出.xls" << "高级查询";
        QTest::newRow("txt to dbf") << "源.txt" << false << "2" << "," << "F2" << "出.dbf" << "";
        // The text files' header line names the columns under the box beside the column count.
        QTest::newRow("csv with header") << "源.csv" << true << "2" << "" << "数量" << "出.xls" << "高级查询";
        QTest::newRow("txt with header") << "源.txt" << true << "2" << "," << "数量" << "出.csv" << "";
        QTest::newRow("dbf to txt") << "源.dbf" << false << "" << "" << "数量" << "出.txt" << "";
        // Every kind from either engine: a workbook from a text source, dBASE from a workbook.
        QTest::newRow("csv to xlsx") << "源.csv" << false << "2" << "" << "F2" << "出.xlsx" << "高级查询";
        QTest::newRow("xlsx to dbf") << "源.xlsx" << false << "" << "" << "F2" << "出.dbf" << "";
    }

    void query_each_source_kind() {
        QFETCH(QString, source);
        QFETCH(bool, header);
        QFETCH(QString, count);
        QFETCH(QString, delimiter);
        QFETCH(QString, column);
        QFETCH(QString, target);
        QFETCH(QString, sheet);
        const QString path = this->source(source.toStdString(), "名称 varchar(10), 数量 long", kTenRows);
        const int sheet_index = source.endsWith(QLatin1String(".xlsx")) ? 1 : 0;
        open_and_read(query_, *platform_, path, sheet_index, header, count, delimiter);
        QVERIFY2(platform_->messages().isEmpty(), qPrintable(platform_->messages().join('|')));
        // Pick the number column from the structure grid, then the condition 数量 >= 8.
        const QString name = temporary_names(query_)->item(0)->text();  // 1_2 for the workbook's second sheet
        ui::FlexGrid* structure = structure_grid(query_);
        for (int row = 1; row < structure->rows(); ++row)
            if (structure->text_matrix(row, 0) == column) enter_cell(structure, row, 0);
        QCOMPARE(entries(result_columns(query_)), QStringList{name + "." + column});
        fill_row(condition_grid(query_), 1, {"", name, column, ">=", "8"});
        const QString out = QString::fromStdString(folder_->file(target.toStdString()));
        platform_->answer_save(out);
        export_button(query_)->click();
        QCOMPARE(platform_->messages(), QStringList{QStringLiteral("保存完毕！")});
        const bool ace = source.endsWith(QLatin1String(".xlsx"));
        QCOMPARE(tabulon::testing::offered_kinds(platform_->save_filters().last()),
                 ace ? tabulon::testing::kWorkbookPageKinds : tabulon::testing::kJetPageKinds);
        QCOMPARE(platform_->save_starts().last(), QFileInfo(path).dir().filePath(QStringLiteral("高级查询.") +
                                                                               (ace ? "xlsx" : "dbf")));
        QCOMPARE(first_column(read_back(out, sheet)), (std::vector<std::string>{"8", "9", "10"}));
    }

    // Three tables of 10, 5 and 10 rows give 10 rows; the skip box drops the conditions; a
    // second export carries the second query.
    void query_pairs_by_position_and_replaces_its_result() {
        const std::vector<std::string> ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
        const QString paths[] = {source("十.dbf", "F1 long", ten), source("五.dbf", "G1 long", {"1", "2", "3", "4", "5"}),
                                 source("十二.dbf", "H1 long", ten)};
        for (const QString& path : paths) open_and_read(query_, *platform_, path);
        for (const char* item : {"1_1.F1", "2_1.G1", "3_1.H1"}) result_columns(query_)->addItem(item);
        fill_row(condition_grid(query_), 1, {"", "1_1", "F1", ">", ""});  // half filled, but skipped
        skip_box(query_)->setChecked(true);
        const QString first = QString::fromStdString(folder_->file("一.csv"));
        platform_->answer_save(first);
        export_button(query_)->click();
        const TextRows rows = read_back(first, "");
        QCOMPARE(rows.size(), size_t(11));
        QCOMPARE(rows[5], (std::vector<std::string>{"5", "5", "5"}));
        QCOMPARE(rows[6], (std::vector<std::string>{"6", "", ""}));

        skip_box(query_)->setChecked(false);
        fill_row(condition_grid(query_), 1, {"", "1_1", "F1", "Between", "2 and 3"});
        const QString second = QString::fromStdString(folder_->file("二.csv"));
        platform_->answer_save(second);
        export_button(query_)->click();
        QCOMPARE(first_column(read_back(second, "")), (std::vector<std::string>{"2", "3"}));
        QCOMPARE(platform_->messages(), (QStringList{"保存完毕！", "保存完毕！"}));
    }

    // Refusals end with a message that says nothing was saved, never "保存完毕！". What needs no
    // file is told before the save dialog (none is answered there: one shown would count as
    // unexpected).
    void refusals_are_told() {
        export_button(query_)->click();  // nothing loaded: no dialog at all
        QCOMPARE(platform_->messages().size(), 1);
        QVERIFY(platform_->messages().last().startsWith(QStringLiteral("还没有读入任何数据")));
        platform_->clear_records();

        const QString one = source("一.dbf", "F1 long", {"1"});
        open_and_read(query_, *platform_, one);
        result_columns(query_)->addItem("1_1.F1");
        export_button(query_)->click();  // the untouched grid
        fill_row(condition_grid(query_), 1, {"", "1_1", "F1", "我要自己输入条件", "[1_1].F1 => 1"});
        export_button(query_)->click();
        QCOMPARE(platform_->save_filters(), QStringList());
        platform_->answer_save(QString::fromStdString(folder_->file("z.doc")));
        skip_box(query_)->setChecked(true);
        export_button(query_)->click();
        platform_->answer_save(std::nullopt);  // cancelled: nothing at all
        export_button(query_)->click();
        QCOMPARE(platform_->messages(),
                 (QStringList{QStringLiteral("请设置条件，或勾选“跳过此步”"),
                              QStringLiteral("保存失败，没有保存任何文件。\n原因：填写的内容有误或不完整，程序无法执行，请检查所填的条件和表格。"),
                              QStringLiteral("保存失败，没有保存任何文件。\n不能保存为“.doc”文件，请选择 dbf、xls、xlsx、csv、txt 或 mdb 文件")}));
        // The engine's own words stay at hand for a bug report.
        QVERIFY2(platform_->details()[1].startsWith(QStringLiteral("syntax error")), qPrintable(platform_->details()[1]));
        QVERIFY(!QFile::exists(q(folder_->file("z.doc"))));
    }

    // A condition grid the engine cannot read, on each page: told before the save dialog in the
    // user's terms, the engine's words as the detail, the page as it was.
    void unreadable_conditions_told_before_the_save_dialog_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QStringList>("row2");  // empty: the grid keeps one row
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");  // how the engine's words begin
        QTest::newRow("query, a text value without quotes")
            << int(AdvancedKind::query) << QStringList{"", "1_1", "城市", "=", "北京"} << QStringList()
            << "北京 不是列名：文本值请加单引号，如 '北京'" << "unknown column 北京";
        QTest::newRow("update, a row without an operator")
            << int(AdvancedKind::update) << QStringList{"", "1_1", "F1", ">", "0"}
            << QStringList{"并且", "1_1", "城市", "", "北京"} << "第 2 行还没有选择运算符" << "syntax error at \"北京\"";
        QTest::newRow("delete, no condition and the skip box unticked")
            << int(AdvancedKind::remove) << QStringList() << QStringList() << "请设置条件，或勾选“跳过此步”"
            << "syntax error";
    }

    void unreadable_conditions_told_before_the_save_dialog() {
        QFETCH(int, kind);
        QFETCH(QStringList, row1);
        QFETCH(QStringList, row2);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        AdvancedPage* page = kind == int(AdvancedKind::query) ? query_ : kind == int(AdvancedKind::update) ? update_ : remove_;
        open_and_read(page, *platform_, source("城市.dbf", "F1 long, 城市 varchar(9)", {"1, '北京'", "2, '上海'"}));
        if (page == query_) result_columns(page)->addItem("1_1.F1");
        if (page == update_) fill_row(update_grid(page), 1, {"1_1", "[1_1].F1", "=", "3"});
        if (page == remove_) delete_grid(page)->set_text_matrix(1, 0, QStringLiteral("1_1"));
        if (!row1.isEmpty()) fill_row(condition_grid(page), 1, row1);
        if (!row2.isEmpty()) fill_row(condition_grid(page), 2, row2);
        QVERIFY(platform_->messages().isEmpty());
        export_button(page)->click();
        QCOMPARE(platform_->messages(), QStringList{message});
        QVERIFY2(platform_->details().first().startsWith(detail), qPrintable(platform_->details().first()));
        QCOMPARE(platform_->save_filters(), QStringList());
        QCOMPARE(entries(temporary_names(page)), QStringList{"1_1"});
    }

    // The update page: references picked from the structure grid, "," and "=" rows, a typed
    // condition over two tables, the last matching value stays; the exported table has the
    // row-number column.
    void update_last_value_wins() {
        const QString one =
            source("一.mdb", "F1 long, F2 varchar(9), F3 varchar(9)", {"1, 'a', 'k'", "2, 'b', 'k'", "3, 'c', 'z'"});
        const QString two = source("二.xls", "F1 long, F3 varchar(9), F4 varchar(9)",
                                   {"7, 'first', 'K'", "8, 'second', 'k'", "9, 'third', 'q'"});
        open_and_read(update_, *platform_, one, 0);
        open_and_read(update_, *platform_, two, 0, true);
        ui::FlexGrid* values = update_grid(update_);
        QVERIFY(enter_cell(values, 1, 0));
        QCOMPARE(values->text_matrix(1, 2), QStringLiteral("="));
        QCOMPARE(values->col_combo_list(0), QStringLiteral("|1_1|2_1"));
        values->set_text_matrix(1, 0, QStringLiteral("1_1"));
        // The structure grid shows 2_1; show 1_1 and pick its F2 into the current cell (1,1).
        opened_files(update_)->setCurrentRow(0);
        emit opened_files(update_)->itemDoubleClicked(opened_files(update_)->item(0));
        values->set_current_cell(1, 1);
        QVERIFY(!enter_cell(structure_grid(update_), 2, 0));
        QCOMPARE(values->text_matrix(1, 1), QStringLiteral("[1_1].F2"));
        values->set_text_matrix(1, 3, QStringLiteral("[2_1].F3"));
        add_update_row_button(update_)->click();
        QCOMPARE(values->text_matrix(2, 0), QStringLiteral(","));
        QCOMPARE(values->text_matrix(2, 2), QStringLiteral("="));
        QVERIFY(!enter_cell(values, 2, 0));
        QVERIFY(!enter_cell(values, 2, 2));
        values->set_text_matrix(2, 1, QStringLiteral("[1_1].F1"));
        values->set_text_matrix(2, 3, QStringLiteral("100"));
        fill_row(condition_grid(update_), 1, {"", "", "", "我要自己输入条件", "[1_1].F3 =[2_1]![F4]"});
        const QString out = q(folder_->file("更新.xls"));
        platform_->answer_save(out);
        export_button(update_)->click();
        QCOMPARE(platform_->messages(), QStringList{QStringLiteral("保存完毕！")});
        const TextRows rows = read_back(out, "1_1");
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[0], (std::vector<std::string>{"F1", "F2", "F3", "access_临时id"}));
        QCOMPARE(rows[1], (std::vector<std::string>{"100", "second", "k", "1"}));
        QCOMPARE(rows[3], (std::vector<std::string>{"3", "c", "z", "3"}));
    }

    // The delete page: Is Null with an empty value, then through a second table.
    void delete_is_null_then_through_a_second_table() {
        const QString one = source("一.txt", "F1 long, F2 varchar(5)", {"1, 'a'", "null, 'b'", "3, 'c'", "4, 'd'"});
        const QString two = source("二.csv", "G1 long", {"4", "9"});
        open_and_read(remove_, *platform_, one, -1, false, QStringLiteral("2"), QStringLiteral(","));
        open_and_read(remove_, *platform_, two);
        QVERIFY(enter_cell(delete_grid(remove_), 1, 0));
        QCOMPARE(delete_grid(remove_)->col_combo_list(0), QStringLiteral("|1_1|2_1"));
        delete_grid(remove_)->set_text_matrix(1, 0, QStringLiteral("1_1"));
        fill_row(condition_grid(remove_), 1, {"", "1_1", "F1", "Is Null", ""});
        const QString first = q(folder_->file("去空.csv"));
        platform_->answer_save(first);
        export_button(remove_)->click();
        // The text file's header line is a row of data: F1 "F1", then 1, null, 3, 4.
        QCOMPARE(first_column(read_back(first, "")), (std::vector<std::string>{"F1", "1", "3", "4"}));

        fill_row(condition_grid(remove_), 1, {"", "1_1", "F1", "=", "[2_1]![F1]"});
        const QString second = q(folder_->file("去四.mdb"));
        platform_->answer_save(second);
        export_button(remove_)->click();
        QCOMPARE(first_column(read_back(second, "1_1")), (std::vector<std::string>{"F1", "1", "3"}));
        QCOMPARE(platform_->messages(), (QStringList{"保存完毕！", "保存完毕！"}));
    }

private:
    QString source(const std::string& name, const std::string& columns, const std::vector<std::string>& rows) {
        std::string error;
        const std::string path = folder_->write_source(name, columns, rows, error);
        if (path.empty()) qFatal("source %s: %s", name.c_str(), error.c_str());
        return q(path);
    }
    static void clear(AdvancedPage* page) { clear_all_button(page)->click(); }

    std::unique_ptr<advanced_test::WorkFolder> folder_;
    std::unique_ptr<ui::ScriptedPlatform> platform_;
    std::unique_ptr<ui::ScriptedPlatform::Installed> installed_;
    std::unique_ptr<QTabWidget> host_;
    AdvancedPage* query_ = nullptr;
    AdvancedPage* update_ = nullptr;
    AdvancedPage* remove_ = nullptr;
};

QTEST_MAIN(AdvancedPagesTest)
#include "advanced_pages_qtest.moc"
