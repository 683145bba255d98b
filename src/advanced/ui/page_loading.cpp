// Step one of an advanced page: opening a file, reading it under its temporary name, and the
// views of what is loaded (the data status group's lists and the structure grid).

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "advanced/loading.h"
#include "advanced/operations.h"
#include "advanced/table_names.h"
#include "advanced/type_names.h"
#include "advanced/ui/advanced_page.h"
#include "exchange/import_table.h"
#include "exchange/path_parts.h"
#include "exchange/source_listing.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/table_loading.h"
#include "formats/file_extension.h"

namespace tabulon::advanced {
namespace {

std::string utf8(const QString& text) { return text.toStdString(); }
QString qt(const std::string& text) { return QString::fromStdString(text); }

// Makes the new entry current, so the selection follows the file just opened.
void add_and_select(QListWidget* list, const QString& entry) {
    list->addItem(entry);
    list->setCurrentRow(list->count() - 1);
}

}  // namespace

// A negative index, or one past the list's end, gives an empty string. Callers such as
// list_structure treat that as no table.
QString AdvancedPage::temporary_name_at(int index) const {
    const QListWidgetItem* entry = index >= 0 ? temporary_names_->item(index) : nullptr;
    return entry ? entry->text() : QString();
}

// The lists are paired by position: row k of opened_files_, status_opened_files_ and
// temporary_names_ all describe the same file. The opened files' row therefore selects the
// temporary name.
QString AdvancedPage::selected_temporary_name() const {
    return temporary_name_at(opened_files_->currentRow());
}

// Shows the shared open dialog and lists the file's name in both opened lists, selecting it. For
// workbooks and Access databases it also fills the table combo with their sheets or tables.
// first_source_ is set only for the page's first file. Workbook kinds show the xls controls.
void AdvancedPage::open_file() {
    if (!file_dialog_->show_open()) return;
    read_button_->setEnabled(true);
    const std::string path = utf8(file_dialog_->file_name());
    const FileKind kind = file_kind(path);
    const QString name = qt(exchange::file_name(path));
    const bool workbook = is_workbook(kind);
    // A file of an unrecognised kind is neither listed nor shown.
    if (kind == FileKind::other) return;
    if (opened_files_->count() == 0) first_source_ = file_dialog_->file_name();
    show_file_kind_controls(workbook ? FileKind::xls : kind);
    add_and_select(opened_files_, name);
    add_and_select(status_opened_files_, name);
    // Text and other kinds need no table choice, so nothing is listed for them.
    if (!workbook && kind != FileKind::mdb) return;
    table_name_combo_->clear();
    std::vector<std::string> tables;
    Status listed;
    {
        ui::BusyScope busy;
        listed = workbook ? exchange::list_excel_sheets(path, tables) : exchange::list_access_tables(path, tables);
        // A failed listing drops any partial names, so the combo ends up empty.
        if (!listed) tables.clear();
    }
    ui::show_sheets(table_name_combo_, tables);
    // The file stays listed as opened (reading then asks for a table), but the user hears why
    // the combo is empty.
    if (!listed) ui::show_open_failure(listed);
}

// The sheet combo is shown for xls and mdb, the workbook header box for xls only, and the header
// box and column count for text kinds. The delimiter fields appear only for txt.
void AdvancedPage::show_file_kind_controls(FileKind kind) {
    const bool sheet = kind == FileKind::xls || kind == FileKind::mdb;
    const bool count = is_text(kind);
    const bool delimiter = kind == FileKind::txt;
    table_name_label_->setVisible(sheet);
    table_name_combo_->setVisible(sheet);
    header_check_box_->setVisible(kind == FileKind::xls);
    text_header_check_box_->setVisible(count);
    column_count_label_->setVisible(count);
    column_count_box_->setVisible(count);
    delimiter_label_->setVisible(delimiter);
    delimiter_box_->setVisible(delimiter);
}

// True when every opened file has a temporary name, which means the last opened file has been
// read. For example, 2 files with 2 names gives true, while 2 files with 1 name gives false. Empty
// lists give false.
bool AdvancedPage::last_opened_file_read() const {
    return opened_files_->count() > 0 && temporary_names_->count() == opened_files_->count();
}

void AdvancedPage::header_box_clicked() {
    // The shared open dialog names the file last opened on any advanced page: only when that is
    // this page's own last file can its button read it again.
    const QListWidgetItem* last = opened_files_->item(opened_files_->count() - 1);
    const std::string path = utf8(file_dialog_->file_name());
    if (last && is_workbook(file_kind(path)) && last->text() == qt(exchange::file_name(path)))
        read_button_->setEnabled(true);
}

// Disables the read button until the next open or header click. It then requires a chosen table
// for workbooks and mdb files and derives the temporary name from the kind, the file's row and the
// table's index. It loads the file under that name, reports each failure, refills the column names
// and pairs the name with the file's row. Finally it redraws the structure grid.
void AdvancedPage::read_file() {
    read_button_->setEnabled(false);
    const std::string path = utf8(file_dialog_->file_name());
    const FileKind kind = file_kind(path);
    const bool has_tables = is_workbook(kind) || kind == FileKind::mdb;
    // currentIndex is -1 when the combo is empty or nothing is chosen.
    if (has_tables && table_name_combo_->currentIndex() < 0) {
        ui::platform_services().message(QString::fromUtf8(ui::caption::kNoTableChosen));
        return;
    }
    // Read again (the header box changed): the last file keeps its position and the lists stay
    // paired, its earlier table replaced.
    const bool again = last_opened_file_read();
    const int file_index = again ? opened_files_->count() - 1 : opened_files_->currentRow();
    const std::optional<std::string> name =
        temporary_table_name(kind, file_index, table_name_combo_->currentIndex());
    // Without a name nothing is read, and the button stays disabled.
    if (!name) return;
    if (again) {
        // Both the earlier name and the new one are dropped from the work base so the import
        // starts fresh. A failed drop is ignored.
        for (const QString& earlier : {temporary_name_at(file_index), qt(*name)})
            (void)exchange::drop_imported_table(kAdvancedEngine, workdb::kWorkBase, utf8(earlier));
    }

    LoadRequest request;
    request.path = path;
    request.table = *name;
    request.sheet = utf8(table_name_combo_->currentText());
    request.first_row_is_header =
        is_text(kind) ? text_header_check_box_->isChecked() : header_check_box_->isChecked();
    request.column_count = utf8(column_count_box_->text());
    request.delimiter = utf8(delimiter_box_->text());
    LoadResult loaded;
    {
        ui::BusyScope busy;
        loaded = load_table(request, busy.progress());
    }
    // The three checks are independent, so one read can show several messages.
    if (loaded.stopped == LoadResult::Stop::no_delimiter)
        ui::platform_services().message(QStringLiteral("您还未在右上角编辑框中设置自定义分隔符符号"));
    if (!loaded.schema_ini)
        ui::platform_services().message(QStringLiteral(
            "写出临时配置文件失败！请检查是否同目录下有schema.ini文件，如果有，请删除后重新清除数据，再进行操作"));
    if (!loaded.import) ui::show_import_failure(loaded.import);

    // The name is listed whether or not the copy succeeded, keeping the lists paired by position.
    std::vector<std::string> columns;
    const Status listed = exchange::list_columns(kAdvancedEngine, *name, columns);
    // The column listing's failure is reported only when the import succeeded and loading did not
    // stop. One fault therefore gives one message.
    if (loaded.import && loaded.stopped == LoadResult::Stop::none && !listed) ui::show_import_failure(listed);
    column_names_->clear();
    for (const std::string& column : columns) column_names_->addItem(qt(column));
    // A second read renames the existing entry in place and reselects its row in both file lists.
    // A first read appends the new name.
    if (again) {
        temporary_names_->item(file_index)->setText(qt(*name));
        opened_files_->setCurrentRow(file_index);
        status_opened_files_->setCurrentRow(file_index);
    } else {
        temporary_names_->addItem(qt(*name));
    }
    temporary_names_->setCurrentRow(file_index);
    list_structure(temporary_name_at(file_index));
}

// The row clicked in any of the three paired lists is made current in the other two. The column
// names and the structure grid are refilled for that row's table.
void AdvancedPage::show_loaded_table(QListWidget* clicked) {
    const int index = clicked->currentRow();
    const QString table = temporary_name_at(index);
    column_names_->clear();
    for (const std::string& column : loaded_table_columns(utf8(table))) column_names_->addItem(qt(column));
    for (QListWidget* list : {opened_files_, status_opened_files_, temporary_names_})
        if (list != clicked) list->setCurrentRow(index);
    list_structure(table);
}

// Row 0 holds the headings and each field gets one row after it. An empty table name, or a failed
// read of the fields, leaves only the heading row (rows = 1).
void AdvancedPage::list_structure(const QString& table) {
    ui::FlexGrid* grid = structure_grid_;
    grid->set_cols(3);
    grid->set_col_width(0, 1800);
    grid->set_col_width(1, 2200);
    grid->set_col_width(2, 800);
    grid->set_text_matrix(0, 0, QStringLiteral("列名称"));
    grid->set_text_matrix(0, 1, QStringLiteral("数据类型"));
    grid->set_text_matrix(0, 2, QStringLiteral("字节长度"));
    std::vector<Field> fields;
    // A failed read may leave part of the fields filled, so they are cleared.
    if (!table.isEmpty() && !loaded_table_fields(utf8(table), fields)) fields.clear();
    grid->set_rows(int(fields.size()) + 1);
    for (size_t k = 0; k < fields.size(); ++k) {
        const Field& field = fields[k];
        const int row = int(k) + 1;
        grid->set_text_matrix(row, 0, qt(field.name));
        // The type is shown through its ADO type code's caption, and the size column through
        // defined_size of the type and stored size.
        grid->set_text_matrix(row, 1, qt(type_caption(ado_type_code(field.type))));
        grid->set_text_matrix(row, 2, QString::number(defined_size(field.type, field.size)));
    }
}

// Pairs each data row's column name with the type caption chosen in column 1, skipping heading row
// 0. It applies the pairs to the selected table under a busy scope, then rereads the structure.
void AdvancedPage::change_column_types() {
    const QString table = selected_temporary_name();
    std::vector<ColumnType> columns;
    for (int row = 1; row < structure_grid_->rows(); ++row) {
        columns.push_back({utf8(structure_grid_->text_matrix(row, 0)), utf8(structure_grid_->text_matrix(row, 1))});
    }
    {
        ui::BusyScope busy;
        // A refused change leaves its column as it was; the grid shown again tells which.
        (void)advanced::change_column_types(utf8(table), columns, busy.progress());
    }
    list_structure(table);
}

}  // namespace tabulon::advanced
