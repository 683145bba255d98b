/*
 * Handles the page's buttons and keeps its choice lists in step with what has been read. Each
 * version side (button, combo, header box, column list and dialog) is bundled into a VersionSide,
 * so one handler serves both versions. A version goes through open_version, then import_version,
 * which records the read source in old_source_ or new_source_ and refills the key and compared
 * lists. Running and saving both build a LoadedDiffJob through job_from_choices and pass it to
 * run; an empty target means counts only. reset drops both sources and restores the buttons to
 * their first-step state.
 */
#include "diff/ui/diff_page_actions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "compare/ui/page_reset.h"
#include "diff/report_writer.h"
#include "diff/ui/counts_text.h"
#include "diff/ui/diff_page.h"
#include "exchange/source_listing.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/failure_message.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/save_choices.h"
#include "exchange/ui/saved_message.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/table_loading.h"
#include "exchange/ui/tables_gone.h"
#include "formats/ascii_text.h"

namespace tabulon::diff {
namespace {

namespace cap = tabulon::ui::caption;

// Every kind a comparison page reads, one filter line each.
const QString kSourceFilter =
    QString::fromUtf8(cap::kSourceFilter) + QLatin1Char('|') + QString::fromUtf8(cap::kDbfFilter) +
    QString::fromUtf8(cap::kTextFilter);
// Three save choices: xlsx, comma csv, and the UTF-8 csv entry that ui::kUtf8CsvFilter supplies.
const QString kReportFilter = QStringLiteral("Excel2007(*.xlsx)|*.xlsx|CSV文档(逗号分隔符)(*.csv)|*.csv|") +
                              QString::fromUtf8(ui::kUtf8CsvFilter);

QString from_std(const std::string& text) { return QString::fromStdString(text); }

void message(const QString& text) { ui::platform_services().message(text); }

// Item texts in row order; with selected_only set, only the selected rows are returned.
std::vector<std::string> names_in(const QListWidget* list, bool selected_only) {
    std::vector<std::string> names;
    for (int row = 0; row < list->count(); ++row)
        if (!selected_only || list->item(row)->isSelected()) names.push_back(list->item(row)->text().toStdString());
    return names;
}

// The match ignores case through iequals, so "Name" and "name" count as the same column when lists
// are matched or keys are checked.
bool has_name(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& each : names)
        if (iequals(each, name)) return true;
    return false;
}

}  // namespace

// The page is the QObject parent, so these handlers are destroyed with the page. Filters are set
// before any dialog can be shown.
DiffPageActions::DiffPageActions(DiffPage& page) : QObject(&page), page_(page) {
    for (ui::CommonDialog* dialog : {page_.old_dialog_, page_.new_dialog_}) dialog->set_filter(kSourceFilter);
    page_.save_dialog_->set_filter(kReportFilter);
    connect_controls();
}

DiffPageActions::VersionSide DiffPageActions::old_side() const {
    return {Version::old_version, page_.open_old_button_, page_.import_old_button_, page_.old_sheet_combo_,
            page_.old_header_box_, page_.old_columns_, page_.old_dialog_};
}

DiffPageActions::VersionSide DiffPageActions::new_side() const {
    return {Version::new_version, page_.open_new_button_, page_.import_new_button_, page_.new_sheet_combo_,
            page_.new_header_box_, page_.new_columns_, page_.new_dialog_};
}

// Returns a reference to the member, so callers can reset or assign the recorded source of that
// side directly.
std::optional<VersionSource>& DiffPageActions::loaded(const VersionSide& side) {
    return side.version == Version::old_version ? old_source_ : new_source_;
}

void DiffPageActions::connect_controls() {
    connect(page_.open_old_button_, &QPushButton::clicked, this, [this] { open_version(old_side()); });
    connect(page_.open_new_button_, &QPushButton::clicked, this, [this] { open_version(new_side()); });
    connect(page_.import_old_button_, &QPushButton::clicked, this, [this] { import_version(old_side()); });
    connect(page_.import_new_button_, &QPushButton::clicked, this, [this] { import_version(new_side()); });
    // A header box ticked or unticked after its version was read: the version can be read again
    // the other way (the new read replaces it). Only the user's click counts; a page switch that
    // unticks the boxes enables nothing.
    for (const VersionSide& side : {old_side(), new_side()})
        connect(side.header, &QCheckBox::clicked, this, [this, version = side.version] {
            // Only the version is captured; the side is rebuilt from the page's current controls
            // when the click arrives.
            const VersionSide side = version == Version::old_version ? old_side() : new_side();
            if (loaded(side)) side.import->setEnabled(true);
        });
    connect(page_.run_button_, &QPushButton::clicked, this, [this] {
        if (std::optional<LoadedDiffJob> job = job_from_choices()) run(*job);
    });
    connect(page_.save_button_, &QPushButton::clicked, this, &DiffPageActions::save);
    connect(page_.clear_all_button_, &QPushButton::clicked, this, &DiffPageActions::reset);
}

void DiffPageActions::show_status(const QString& text) { page_.status_label_->setText(text); }

void DiffPageActions::open_version(const VersionSide& side) {
    show_status(QStringLiteral("当前状态：等待打开文件"));
    // The combo is cleared before the dialog opens, so a cancelled or failed open leaves no sheet
    // names from an earlier file.
    side.sheets->clear();
    if (!side.dialog->show_open()) return show_status(QString::fromUtf8(cap::kCancelled));
    const std::string path = side.dialog->file_name().toStdString();
    const FileKind kind = file_kind(path);
    // The status stays at "waiting to open" and the import button keeps whatever state it had.
    if (kind == FileKind::other) return;  // a name typed by hand: nothing to read
    side.header->setVisible(is_workbook(kind) || is_text(kind));
    // csv, txt and dbf have a single table, so they skip the listing and can be read at once.
    if (!is_workbook(kind) && kind != FileKind::mdb) {
        side.import->setEnabled(true);
        return show_status(QStringLiteral("打开完毕！请点击读入"));
    }
    std::vector<std::string> names;
    Status listed;
    if (is_workbook(kind)) {
        // Listing a workbook's sheets runs inside a busy window; listing Access tables does not.
        ui::BusyScope busy;
        listed = exchange::list_excel_sheets(path, names);
    } else {
        listed = exchange::list_access_tables(path, names);
    }
    // The first sheet or table is chosen, as on the other pages; an empty source stays unchosen.
    ui::show_sheets(side.sheets, names);
    if (!listed.is_ok()) {
        show_status(QString::fromUtf8(cap::kOpenFailed));
        return ui::show_open_failure(listed);
    }
    side.import->setEnabled(true);
    show_status(is_workbook(kind) ? QStringLiteral("打开完毕！请点击下拉菜单选择需要的表格名再读入")
                                  : QString::fromUtf8(cap::kOpenedAccess));
}

void DiffPageActions::import_version(const VersionSide& side) {
    // The path comes from the dialog's current file name, so an import always reads the file most
    // recently chosen on that side.
    const std::string path = side.dialog->file_name().toStdString();
    const FileKind kind = file_kind(path);
    const bool sheet_needed = is_workbook(kind) || kind == FileKind::mdb;
    if (sheet_needed && side.sheets->currentIndex() < 0) return message(QString::fromUtf8(cap::kNoTableChosen));
    const std::string delimiter = page_.delimiter_box_->text().toStdString();
    // Only txt needs the box; every other text kind is read with "," as its delimiter.
    if (kind == FileKind::txt && delimiter.empty()) return message(QStringLiteral("txt文件请先在“txt分隔符”框中输入分隔符"));

    // The header flag is taken only while the box is shown, so a hidden box that is still ticked
    // counts as no header.
    const VersionSource source{{path, sheet_needed ? side.sheets->currentText().toStdString() : std::string()},
                               !side.header->isHidden() && side.header->isChecked(),
                               kind == FileKind::txt ? delimiter : std::string(",")};
    Status imported, listed;
    std::vector<std::string> columns;
    {
        ui::BusyScope busy;
        imported = load_version(side.version, source, busy.progress());
        // Columns are listed only after a successful load; status then carries the first failure
        // of the two steps.
        if (imported.is_ok()) listed = loaded_columns(side.version, source, columns);
    }
    const Status status = imported.is_ok() ? listed : imported;
    // The column list is refilled before the status check, so a failed read leaves it empty or
    // partial rather than showing the previous version's columns.
    ui::show_names(side.columns, columns);
    if (!status.is_ok()) {
        // A failed read forgets this side's source and refills the choices, so the key and
        // compared lists never offer columns of a table that was not read.
        loaded(side).reset();
        refill_choices();
        show_status(QStringLiteral("当前状态：读入失败！"));
        return ui::show_import_failure(status);
    }
    loaded(side) = source;
    // Both buttons are disabled after a successful read; only reset enables open again, and a
    // header-box click can enable import again.
    side.open->setEnabled(false);
    side.import->setEnabled(false);
    refill_choices();
    show_status(QStringLiteral("当前状态：读入成功！") +
                (old_source_ && new_source_ ? QStringLiteral("请进入第二步选择关键列，再开始对比。") : QString()));
}

// Keys come from the old version; the compared columns are those both versions have.
void DiffPageActions::refill_choices() {
    // Keys come from the old list. Shared names keep the old version's order and spelling; for
    // example, old A,B,C and new b,C,D give B,C.
    const std::vector<std::string> old_names = names_in(page_.old_columns_, false);
    const std::vector<std::string> new_names = names_in(page_.new_columns_, false);
    ui::show_names(page_.key_columns_, old_names);
    std::vector<std::string> shared;
    for (const std::string& name : old_names)
        if (has_name(new_names, name)) shared.push_back(name);
    // The compared list stays empty until the new version has been read. The counts box is cleared
    // because the counts it shows belonged to the earlier lists.
    ui::show_names(page_.compared_columns_, new_source_ ? shared : std::vector<std::string>{});
    page_.counts_box_->clear();
}

std::optional<LoadedDiffJob> DiffPageActions::job_from_choices() {
    if (!old_source_ || !new_source_) {
        message(QStringLiteral("请先在第一步读入旧版本和新版本"));
        return std::nullopt;
    }
    LoadedDiffJob job;
    job.old_version = *old_source_;
    job.new_version = *new_source_;
    // Only selected rows become keys. Every key must also be in the new version's columns, again
    // ignoring case.
    job.keys = names_in(page_.key_columns_, true);
    if (job.keys.empty()) {
        message(QStringLiteral("还没有选择关键列"));
        return std::nullopt;
    }
    const std::vector<std::string> new_names = names_in(page_.new_columns_, false);
    for (const std::string& key : job.keys)
        if (!has_name(new_names, key)) {
            message(QStringLiteral("新版本中没有关键列：") + from_std(key));
            return std::nullopt;
        }
    const std::vector<std::string> compared = names_in(page_.compared_columns_, true);
    // When no compared column is selected, job.columns is left as the job's default.
    if (!compared.empty()) job.columns = compared;
    // The order of the three flags is trim, width, then case.
    job.options = {page_.trim_box_->isChecked(), page_.width_box_->isChecked(), page_.case_box_->isChecked()};
    // Lists that name tables no longer in the work database are of no use: start again.
    std::vector<std::string> names;
    // names is only scratch space here; its contents are discarded. A lookup that fails on either
    // version sends the page back to its start.
    if (!loaded_columns(Version::old_version, job.old_version, names).is_ok() ||
        !loaded_columns(Version::new_version, job.new_version, names).is_ok()) {
        message(QString::fromUtf8(cap::kTablesGone));
        reset();
        return std::nullopt;
    }
    return job;
}

void DiffPageActions::save() {
    // The job is built before the save dialog opens, so missing choices are reported without
    // asking for a file first.
    std::optional<LoadedDiffJob> job = job_from_choices();
    if (!job) return;
    show_status(QString::fromUtf8(cap::kWaitingForTarget));
    if (!page_.save_dialog_->show_save()) return show_status(QString::fromUtf8(cap::kCancelled));
    const std::string target = page_.save_dialog_->file_name().toStdString();
    // Only xlsx and csv report kinds pass; any other name is refused before any comparison work is
    // done.
    if (report_kind(target) == ReportKind::none) {
        show_status(QString::fromUtf8(cap::kCancelled));
        return message(QStringLiteral("变化报告只能保存为xlsx或csv文件，请重新选择保存位置"));
    }
    // The report never replaces a version's source: the program leaves its sources as they are.
    if (!check_report_target(target, job->old_version, job->new_version).is_ok()) {
        show_status(QString::fromUtf8(cap::kCancelled));
        return message(QStringLiteral("变化报告不能保存在旧版本或新版本的文件上，请重新选择保存位置"));
    }
    job->target = target;
    // The text encoding comes from the entry chosen in the save dialog.
    job->text_encoding = ui::chosen_export_options(*page_.save_dialog_).text_encoding;
    run(*job);
}

void DiffPageActions::run(const LoadedDiffJob& job) {
    const std::string& target = job.target;
    show_status(QStringLiteral("当前状态：对比处理中，请稍候……"));
    DiffCounts counts;
    ColumnPlan plan;
    Status done;
    {
        ui::BusyScope busy;
        // The busy window closes at the end of this block, before any message box or result is
        // shown.
        done = diff_loaded_versions(job, counts, plan, busy.progress());
    }
    if (!done.is_ok()) {
        page_.counts_box_->clear();
        // When ui::tell_if_stopped reports a stop, the status reads cancelled and no failure box
        // is shown.
        if (ui::tell_if_stopped()) return show_status(QString::fromUtf8(cap::kCancelled));
        // An empty target means the run was 开始对比, so failures are worded as comparison failures
        // rather than save failures.
        show_status(target.empty() ? QStringLiteral("当前状态：对比失败！") : QStringLiteral("当前状态：保存失败！"));
        return ui::show_failure(target.empty() ? QStringLiteral("对比失败") : QStringLiteral("保存失败"), done);
    }
    page_.counts_box_->setPlainText(counts_text(counts, plan));
    if (target.empty()) return show_status(QStringLiteral("当前状态：对比完毕！结果见第二步的“对比结果”"));
    show_status(QStringLiteral("对比完毕，保存完毕"));
    // The report's lines are not records of either version (a changed record may take several),
    // so the message names the file without a count.
    ui::report_saved(QStringLiteral("对比完毕，保存完毕！"), target, -1);
}

void DiffPageActions::reset() {
    // reset_page reports whether anything was cleared, and that choice picks the final status
    // text.
    const bool cleared =
        compare::reset_page({page_.old_columns_, page_.new_columns_, page_.key_columns_, page_.compared_columns_},
                            {page_.old_sheet_combo_, page_.new_sheet_combo_});
    old_source_.reset();
    new_source_.reset();
    page_.counts_box_->clear();
    for (const VersionSide& side : {old_side(), new_side()}) {
        side.open->setEnabled(true);
        side.import->setEnabled(false);
        // The header boxes are hidden again until the next open shows them for a kind that can
        // have a header row.
        side.header->setVisible(false);
    }
    show_status(cleared ? QStringLiteral("当前状态：清除成功！") : QStringLiteral("当前状态：无清除数据！"));
}

}  // namespace tabulon::diff
