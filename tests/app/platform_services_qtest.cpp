// Platform services: the dialogs' filter strings as the pages write them, the extension a save
// dialog adds to a bare name, the scripted services the page tests use, the message ending a
// save with its buttons, the dialog component that keeps its file name, and where the run
// directory goes.

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/run_directory.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/scripted_platform.h"

using namespace tabulon::ui;

class PlatformServicesTest : public QObject {
    Q_OBJECT
private slots:
    void filters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("extensions");
        QTest::newRow("three kinds") << "Excel2003及以下(*.xls)|*.xls|Excel2007(*.xlsx)|*.xlsx|access文件(*.mdb)|*.mdb"
                                     << QStringList{"Excel2003及以下(*.xls)", "Excel2007(*.xlsx)", "access文件(*.mdb)"}
                                     << QStringList{".xls", ".xlsx", ".mdb"};
        QTest::newRow("trailing bar") << "Dbf文档(*.dbf)|*.dbf|" << QStringList{"Dbf文档(*.dbf)"}
                                      << QStringList{".dbf"};
        QTest::newRow("brackets in the description")
            << "csv文件(逗号分隔符)(*.csv)|*.csv|文本文档(自定义分隔符)(*.txt)|*.txt"
            << QStringList{"csv文件(逗号分隔符)(*.csv)", "文本文档(自定义分隔符)(*.txt)"} << QStringList{".csv", ".txt"};
        QTest::newRow("any file") << "所有文件|*.*" << QStringList{"所有文件"} << QStringList{""};
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
    }

    void filters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, extensions);
        const QList<FileFilter> parsed = parse_file_filter(filter);
        QCOMPARE(parsed.size(), descriptions.size());
        for (qsizetype i = 0; i < parsed.size(); ++i) {
            QCOMPARE(parsed[i].description, descriptions[i]);
            QCOMPARE(filter_extension(parsed[i]), extensions[i]);
        }
    }

    void save_name_gets_the_filter_extension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("saved");
        QTest::newRow("bare name") << "/tmp/结果" << "*.xlsx" << "/tmp/结果.xlsx";
        QTest::newRow("name with its extension") << "/tmp/结果.xlsx" << "*.xlsx" << "/tmp/结果.xlsx";
        QTest::newRow("name with another extension") << "/tmp/结果.csv" << "*.xlsx" << "/tmp/结果.csv";
        QTest::newRow("dotted folder, bare name") << "/tmp/v2.1/结果" << "*.mdb" << "/tmp/v2.1/结果.mdb";
        QTest::newRow("filter without extension") << "/tmp/结果" << "*.*" << "/tmp/结果";
    }

    void save_name_gets_the_filter_extension() {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QString, saved);
        QCOMPARE(with_filter_extension(typed, FileFilter{QStringLiteral("x"), pattern}), saved);
    }

    // A filter picked in the save dialog puts its extension on the name proposed.
    void proposed_name_takes_the_chosen_filter_extension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("switched");
        QTest::newRow("another kind") << "表一表二共有数.xlsx" << "*.dbf" << "表一表二共有数.dbf";
        QTest::newRow("the same kind") << "表一表二共有数.csv" << "*.csv" << "表一表二共有数.csv";
        QTest::newRow("dots in the name") << "v2.1 结果.xls" << "*.mdb" << "v2.1 结果.mdb";
        QTest::newRow("no extension to switch") << "结果" << "*.txt" << "结果";
        QTest::newRow("filter without extension") << "结果.xls" << "*.*" << "结果.xls";
        QTest::newRow("a hidden name") << ".xls" << "*.csv" << ".xls";
    }

    void proposed_name_takes_the_chosen_filter_extension() {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(QString, switched);
        QCOMPARE(switched_extension(name, FileFilter{QStringLiteral("x"), pattern}), switched);
    }

    // The scripted save dialog answers under the entry named, or the first whose pattern fits the
    // path; the dialog component keeps the entry and reports where the dialog started.
    void scripted_save_reports_the_chosen_entry() {
        ScriptedPlatform platform;
        ScriptedPlatform::Installed installed(platform);
        CommonDialog dialog;
        dialog.set_filter(QStringLiteral("Excel2007(*.xlsx)|*.xlsx|CSV文档(逗号分隔符)(*.csv)|*.csv|"
                                         "CSV文档(UTF-8)(*.csv)|*.csv"));
        dialog.set_file_name(QStringLiteral("/data/表一表二共有数.xlsx"));
        platform.answer_save(QStringLiteral("/data/结果.CSV"));
        platform.answer_save(QStringLiteral("/data/结果.csv"), QStringLiteral("CSV文档(UTF-8)(*.csv)"));
        QVERIFY(dialog.show_save());
        QCOMPARE(dialog.chosen_filter(), QStringLiteral("CSV文档(逗号分隔符)(*.csv)"));
        QVERIFY(dialog.show_save());
        QCOMPARE(dialog.chosen_filter(), QStringLiteral("CSV文档(UTF-8)(*.csv)"));
        QCOMPARE(platform.save_starts(),
                 (QStringList{QStringLiteral("/data/表一表二共有数.xlsx"), QStringLiteral("/data/结果.CSV")}));
    }

    void scripted_dialogs_and_messages() {
        ScriptedPlatform platform;
        ScriptedPlatform::Installed installed(platform);
        CommonDialog dialog;
        dialog.set_filter(QStringLiteral("Dbf文档(*.dbf)|*.dbf|"));
        platform.answer_open(QStringLiteral("/data/表一.dbf"));
        platform.answer_open(std::nullopt);
        QVERIFY(dialog.show_open());
        QCOMPARE(dialog.file_name(), QStringLiteral("/data/表一.dbf"));
        QVERIFY(!dialog.show_open());  // cancelled: the name stays
        QCOMPARE(dialog.file_name(), QStringLiteral("/data/表一.dbf"));
        QVERIFY(!dialog.show_save());  // nothing scripted: a cancel, noted
        QCOMPARE(platform.unexpected_dialogs(), 1);
        QCOMPARE(platform.open_filters(), (QStringList{dialog.filter(), dialog.filter()}));
        platform_services().message(QStringLiteral("对比完毕，保存完毕！"));
        QCOMPARE(platform.messages(), QStringList{QStringLiteral("对比完毕，保存完毕！")});
        QVERIFY(!platform.message_shown_while_busy());
    }

    // The desktop's message ending a save: its text, the detail line, and the two buttons beside
    // OK, each telling which closed it.
    void desktop_saved_message_says_which_button_closed_it() {
        const struct {
            const char* button;  // nullptr: OK
            SavedChoice choice;
        } cases[] = {
            {"打开结果文件", SavedChoice::open_file},
            {"打开所在文件夹", SavedChoice::open_folder},
            {nullptr, SavedChoice::ok},
        };
        for (const auto& c : cases) {
            QStringList seen;
            QTimer::singleShot(20, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                QStringList buttons;
                for (QAbstractButton* b : box->buttons()) buttons << b->text();
                buttons.sort();
                seen << box->text() << box->informativeText() << buttons.join('|');
                QAbstractButton* press = box->button(QMessageBox::Ok);
                for (QAbstractButton* b : box->buttons())
                    if (c.button && b->text() == QString::fromUtf8(c.button)) press = b;
                press->click();
            });
            const SavedChoice choice = platform_services().saved_message(
                QStringLiteral("对比完毕，保存完毕！"), QStringLiteral("共写出 3 条记录到 /tmp/共有.csv"));
            QCOMPARE(choice, c.choice);
            QCOMPARE(seen.mid(0, 2), (QStringList{QStringLiteral("对比完毕，保存完毕！"),
                                                  QStringLiteral("共写出 3 条记录到 /tmp/共有.csv")}));
            QVERIFY2(seen.value(2).contains(QStringLiteral("打开结果文件")) &&
                         seen.value(2).contains(QStringLiteral("打开所在文件夹")),
                     qPrintable(seen.value(2)));
        }
    }

    // The desktop save dialog: a bare name gets the chosen filter's extension, and an existing
    // file is replaced only when the user agrees; declining shows the dialog again.
    void desktop_save_dialog_adds_extension_and_asks_before_overwriting() {
        // Qt's own file dialog can stall on the offscreen platform (its file-system model waits on
        // a worker thread), which hangs the whole run; it runs where a display is available.
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            QSKIP("the desktop file dialog needs a display (run under xvfb-run)");
        QTemporaryDir folder;
        const QString existing = QDir(folder.path()).filePath(QStringLiteral("结果.xls"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        int dialogs = 0;
        QStringList questions;
        // Answers whatever modal window comes up: the file dialog (twice) and the question.
        std::function<void()> answer = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                ++dialogs;
                dialog->selectNameFilter(QStringLiteral("Excel2003及以下(*.xls)"));
                dialog->selectFile(dialogs == 1 ? QStringLiteral("结果") : QStringLiteral("新结果"));
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions << box->text();
                box->button(QMessageBox::No)->click();
            }
            if (dialogs < 2 || questions.isEmpty()) QTimer::singleShot(20, answer);
        };
        QTimer::singleShot(20, answer);
        SaveChoice chosen;
        const bool saved = platform_services().save_file(
            QStringLiteral("Excel2007(*.xlsx)|*.xlsx|Excel2003及以下(*.xls)|*.xls|"),
            QDir(folder.path()).filePath(QStringLiteral("x.xlsx")), chosen);
        QVERIFY(saved);
        QCOMPARE(dialogs, 2);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].contains(QStringLiteral("结果.xls")));
        QCOMPARE(chosen.path, QDir(folder.path()).filePath(QStringLiteral("新结果.xls")));
        QCOMPARE(chosen.filter, QStringLiteral("Excel2003及以下(*.xls)"));
    }

    // The proposed name follows the kind the user picks from the dialog's list, and the entry
    // picked comes back with the path: two csv entries differ only in how the file is written.
    void desktop_save_dialog_name_follows_the_chosen_kind() {
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            QSKIP("the desktop file dialog needs a display (run under xvfb-run)");
        QTemporaryDir folder;
        int dialogs = 0;
        QString shown_after_switch;
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return QTimer::singleShot(20, answer);
            ++dialogs;
            auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(kinds);
            kinds->setFocus();
            QTest::keyClick(kinds, Qt::Key_Down);  // as a user steps to the next kind
            QTest::keyClick(kinds, Qt::Key_Down);
            shown_after_switch = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            static_cast<QDialog*>(dialog)->accept();
        };
        QTimer::singleShot(20, answer);
        SaveChoice chosen;
        QVERIFY(platform_services().save_file(
            QStringLiteral("Excel2007(*.xlsx)|*.xlsx|CSV文档(逗号分隔符)(*.csv)|*.csv|CSV文档(UTF-8)(*.csv)|*.csv"),
            QDir(folder.path()).filePath(QStringLiteral("表一表二共有数.xlsx")), chosen));
        QCOMPARE(dialogs, 1);
        QCOMPARE(shown_after_switch, QStringLiteral("表一表二共有数.csv"));
        QCOMPARE(chosen.path, QDir(folder.path()).filePath(QStringLiteral("表一表二共有数.csv")));
        QCOMPARE(chosen.filter, QStringLiteral("CSV文档(UTF-8)(*.csv)"));
    }

    // The message box says its text; the engine's English words wait behind the details button.
    void message_box_keeps_the_detail_behind_its_button() {
        QString text, detail;
        std::function<void()> answer = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                detail = box->detailedText();
                box->button(QMessageBox::Ok)->click();
                return;
            }
            QTimer::singleShot(20, answer);
        };
        QTimer::singleShot(20, answer);
        platform_services().message(QStringLiteral("读入失败！\n要建立的文件、表或列已经存在。"),
                                    QStringLiteral("table 表一 already exists"));
        QCOMPARE(text, QStringLiteral("读入失败！\n要建立的文件、表或列已经存在。"));
        QCOMPARE(detail, QStringLiteral("table 表一 already exists"));
    }

    void run_directory_is_the_program_folder_when_writable() {
        QTemporaryDir folder;
        QVERIFY(tabulon::app::folder_is_writable(folder.path()));
        QCOMPARE(tabulon::app::choose_run_directory(folder.path()), QDir::cleanPath(folder.path()));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());  // the probe leaves nothing behind
    }

    void run_directory_falls_back_to_the_user_data_folder() {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString unwritable = QDir(home.path()).filePath(QStringLiteral("missing/program"));
        QVERIFY(!tabulon::app::folder_is_writable(unwritable));
        const QString chosen = tabulon::app::choose_run_directory(unwritable);
        QVERIFY2(chosen.startsWith(home.path()), qPrintable(chosen));
        QVERIFY(QDir(chosen).exists());
        QVERIFY(tabulon::app::folder_is_writable(chosen));
        qunsetenv("XDG_DATA_HOME");
    }
};

QTEST_MAIN(PlatformServicesTest)
#include "platform_services_qtest.moc"
