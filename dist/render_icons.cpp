// tabulon-icons: writes the program's icon for the desktop's icon theme at the usual sizes,
// OUT/hicolor/NxN/apps/NAME.png, from the same drawing the program uses.
//   tabulon-icons OUT NAME

#include <QDir>
#include <QImage>
#include <cstdio>

#include "app/artwork.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tabulon-icons OUT NAME\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(side);
        if (!QDir().mkpath(folder) ||
            !tabulon::app::desktop_icon_image(side).save(QStringLiteral("%1/%2.png").arg(folder, name))) {
            std::fprintf(stderr, "tabulon-icons: cannot write the %dx%d icon under %s\n", side, side, argv[1]);
            return 1;
        }
    }
    return 0;
}
