#pragma once
// What the comparison page tests share: small source files made by the test itself, a saved
// file read back as text cells, and driving the controls by their designed names. Header-only:
// the folder's widget-free tests link no Qt.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "app/application.h"
#include "common/untouched_sources.h"
#include "compare/ui/excel_mdb_page.h"
#include "exchange/ui/busy_window.h"
#include "exchange/ui/scripted_platform.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/work_files.h"
#include "formats/dbf/dbf_reader.h"
#include "formats/dbf/dbf_writer.h"
#include "formats/encoding.h"
#include "formats/mdb/jet4_writer.h"
#include "formats/mdb/mdb_reader.h"
#include "formats/sheet/excel_workbook.h"
#include "formats/table.h"
#include "formats/xls/xls_writer.h"
#include "formats/xlsx/xlsx_writer.h"

namespace tabulon::testing {

// What one page test function works in: its own run directory (the work databases), a folder for
// the source and saved files, and the scripted platform answering the dialogs.
class PageSession {
public:
    PageSession() : installed_(platform) { app::set_up_run_directory(run_dir_.path()); }
    ~PageSession() {
        ui::clean_work_files();
        testing_support::check_sources_now();  // before the folders go with their sources
    }

    QString file(const QString& name) const { return QDir(files_.path()).filePath(name); }
    QString run_file(const QString& name) const { return QDir(run_dir_.path()).filePath(name); }

    // Whatever a test did, no message box was shown over the busy window, the busy window is
    // closed, and no dialog was shown that the test did not expect.
    void verify_ended_cleanly() const {
        QVERIFY(!platform.message_shown_while_busy());
        QVERIFY(!ui::busy_window_shown());
        QCOMPARE(platform.unexpected_dialogs(), 0);
    }

    ui::ScriptedPlatform platform;

private:
    QTemporaryDir run_dir_;
    QTemporaryDir files_;
    ui::ScriptedPlatform::Installed installed_;
};

// A comparison page shown on its own in a PageSession. Every page reports in 状态标签 of the
// "excel、mdb对比" page, so another page gets one built beside it, as the main window does.
template <class Page>
class PageUnderTest {
public:
    PageUnderTest() {
        if constexpr (!std::is_same_v<Page, compare::ExcelMdbPage>)
            status_page_ = std::make_unique<compare::ExcelMdbPage>();
        page = std::make_unique<Page>();
        page->show();
    }

    QString status() const {
        const QWidget* holder = status_page_ ? static_cast<QWidget*>(status_page_.get()) : page.get();
        return holder->findChild<QLabel*>(QStringLiteral("状态标签"))->text();
    }

    PageSession session;  // the first made, the last gone: the pages go before their run directory
    std::unique_ptr<Page> page;

private:
    std::unique_ptr<compare::ExcelMdbPage> status_page_;
};

using Cells = std::vector<std::vector<std::string>>;

inline std::string cell_text(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::null: return {};
        case Value::Kind::integer: return std::to_string(v.as_integer());
        case Value::Kind::real: {
            const double d = v.as_real();
            if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(int64_t(d));
            return QString::number(d, 'g', 15).toStdString();
        }
        default: return v.as_text();
    }
}

// A table of text columns named by header, holding rows (an empty cell is Null).
inline MemoryTable text_table(const std::vector<std::string>& header, const Cells& rows) {
    std::vector<Field> fields;
    for (const std::string& name : header) fields.push_back({name, FieldType::Text, 50});
    std::vector<Row> values;
    for (const auto& cells : rows) {
        Row row;
        for (const std::string& cell : cells) row.push_back(cell.empty() ? Value::null() : Value::text(cell));
        values.push_back(std::move(row));
    }
    return MemoryTable(std::move(fields), std::move(values));
}

inline void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Source files of each kind, written by our own writers: a workbook sheet (the header written as
// the first row), an Access table, a dBASE table.
inline void write_workbook(const QString& path, const std::string& sheet, const std::vector<std::string>& header,
                           const Cells& rows) {
    MemoryTable table = text_table(header, rows);
    const std::string target = path.toStdString();
    const Status written = path.endsWith(".xlsx") ? xlsx::add_sheet(target, sheet, table)
                                                  : xls::write_workbook(target, sheet, table);
    QVERIFY2(written.is_ok(), written.to_string().c_str());
}

inline void write_access_table(const QString& path, const std::string& table_name,
                               const std::vector<std::string>& header, const Cells& rows) {
    if (!QFile::exists(path)) write_bytes(path, QByteArray::fromStdString(mdb::blank_database(mdb::kBlankCreationDate)));
    MemoryTable table = text_table(header, rows);
    const Status written = mdb::write_table(path.toStdString(), table_name, table, mdb::kBlankCreationDate);
    QVERIFY2(written.is_ok(), written.to_string().c_str());
}

inline void write_dbase(const QString& path, const std::vector<std::string>& header, const Cells& rows) {
    MemoryTable table = text_table(header, rows);
    const Status written = write_dbf_file(path.toStdString(), table);
    QVERIFY2(written.is_ok(), written.to_string().c_str());
}

inline Cells read_table(TableReader& reader) {
    Cells out;
    std::vector<std::string> names;
    for (const Field& f : reader.fields()) names.push_back(f.name);
    out.push_back(names);
    Row row;
    bool has_row = false;
    while (reader.next(row, has_row).is_ok() && has_row) {
        std::vector<std::string> cells;
        for (const Value& v : row) cells.push_back(cell_text(v));
        out.push_back(cells);
    }
    return out;
}

inline Cells read_sheet_cells(const std::string& path, const std::string& sheet) {
    std::unique_ptr<sheet::CellSource> source;
    if (!sheet::open_workbook_sheet(path, sheet, source).is_ok()) return {};
    Cells out;
    sheet::SheetRow row;
    bool has_row = false;
    while (source->next_row(row, has_row).is_ok() && has_row) {
        std::vector<std::string> cells;
        for (const sheet::Cell& cell : row.cells) {
            cells.resize(cell.column);
            if (cell.kind == sheet::CellKind::number) cells.push_back(cell_text(Value::real(cell.number)));
            else cells.push_back(cell.text);
        }
        out.push_back(cells);
    }
    return out;
}

// The saved result as rows of text cells, the column names first: a workbook's sheet or an
// Access table named table, a dBASE file, or a csv/txt file (in the encoding our readers take
// it in) split at commas, quotes removed.
inline Cells read_back(const QString& path, const std::string& table) {
    const std::string p = path.toStdString();
    if (path.endsWith(".xls") || path.endsWith(".xlsx")) return read_sheet_cells(p, table);
    std::unique_ptr<TableReader> reader;
    if (path.endsWith(".mdb")) return mdb::open_table(p, table, reader).is_ok() ? read_table(*reader) : Cells{};
    if (path.endsWith(".dbf")) return open_dbf_file(p, reader).is_ok() ? read_table(*reader) : Cells{};
    const QByteArray bytes = file_bytes(path);
    std::string utf8;
    if (!decode_to_utf8(bytes.toStdString(), policy_encoding(bytes.toStdString()), utf8).is_ok()) return {};
    Cells out;
    for (QByteArray line : QByteArray::fromStdString(utf8).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        std::vector<std::string> cells;
        for (const QByteArray& cell : line.split(',')) cells.push_back(QByteArray(cell).replace('"', "").toStdString());
        out.push_back(cells);
    }
    return out;
}

// Controls by their designed names.
template <class T = QWidget>
T* control(const QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromUtf8(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

inline void click(const QWidget* root, const char* name) {
    QPushButton* button = control<QPushButton>(root, name);
    QVERIFY2(button->isEnabled(), name);
    button->click();
}

inline QStringList entries(const QWidget* root, const char* list_name) {
    QStringList out;
    const QListWidget* list = control<QListWidget>(root, list_name);
    for (int row = 0; row < list->count(); ++row) out << list->item(row)->text();
    return out;
}

inline QStringList items(const QWidget* root, const char* combo_name) {
    QStringList out;
    const QComboBox* combo = control<QComboBox>(root, combo_name);
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// A double-click on the entry of list that reads text.
inline void double_click(const QWidget* root, const char* list_name, const QString& text) {
    QListWidget* list = control<QListWidget>(root, list_name);
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
    emit list->itemDoubleClicked(found.first());
}

// Opens a key combo's list (which refills it) and picks the item that reads text.
inline void pick_key(const QWidget* root, const char* combo_name, const QString& text) {
    auto* combo = control<ui::DropDownCombo>(root, combo_name);
    combo->showPopup();
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    combo->hidePopup();
}

inline QString label_text(const QWidget* root, const char* name) { return control<QLabel>(root, name)->text(); }

}  // namespace tabulon::testing
