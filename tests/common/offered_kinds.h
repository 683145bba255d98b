#pragma once
// What a page's save dialog offers, in its order, as the page tests compare it: each entry by
// its pattern's extension ("dbf", "xlsx", ...), the UTF-8 csv entry as "csv UTF-8". Header-only:
// only the tests that drive pages include it.

#include <QString>
#include <QStringList>

#include "exchange/ui/platform_services.h"

namespace tabulon::testing {

inline QStringList offered_kinds(const QString& filter) {
    QStringList kinds;
    for (const ui::FileFilter& entry : ui::parse_file_filter(filter)) {
        QString kind = ui::filter_extension(entry).mid(1);
        if (entry.description.contains(QStringLiteral("UTF-8"))) kind += QStringLiteral(" UTF-8");
        kinds << kind;
    }
    return kinds;
}

// A page whose tables came from anything but an .xlsx file: its entries, then the workbook.
inline const QStringList kJetPageKinds{"dbf", "xls", "csv", "txt", "mdb", "xlsx", "csv UTF-8"};
// A page whose tables came from an .xlsx file: the workbook first, then the other kinds.
inline const QStringList kWorkbookPageKinds{"xlsx", "dbf", "xls", "csv", "txt", "mdb", "csv UTF-8"};

}  // namespace tabulon::testing
