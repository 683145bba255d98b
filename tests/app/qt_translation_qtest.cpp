// Qt's own words (message box buttons, file dialogs, the text boxes' context menu) in Chinese,
// from Qt's zh_CN translation when the user's locale is not a Chinese one; and the program going
// on, Qt in English, when the translation files are missing.

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"

class QtTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void missing_translation_files_leave_qt_in_english() {
        QTemporaryDir empty;
        QVERIFY(!tabulon::app::install_qt_translation(*qApp, empty.path()));
        QCOMPARE(yes_button_text(), QStringLiteral("&Yes"));
    }

    void a_locale_that_is_not_chinese_gets_the_chinese_translation() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(tabulon::app::install_qt_translation(*qApp));
        QCOMPARE(yes_button_text(), QStringLiteral("是(&Y)"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("文件名称(&N)："));
    }

private:
    static QString yes_button_text() {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    }
};

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_qtest.moc"
