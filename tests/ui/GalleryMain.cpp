// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Gallery.h"

#include "ui/KitStyle.h"

#include <QApplication>
#include <QTextStream>

// quillo_gallery <output folder>: writes the gallery's PNG files there, on the offscreen platform.
int main(int argc, char **argv)
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: quillo_gallery <output folder>\n";
        return 2;
    }
    // Renders the same everywhere: no display needed, no desktop settings, no animation.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLO_REDUCE_MOTION", "1");
    QApplication app(argc, argv);
    // Qt's own controls under the kit's rules, as in the application.
    QApplication::setStyle(new quillo::KitStyle(QStringLiteral("Fusion")));
    quillo::Gallery gallery(QDir(QString::fromLocal8Bit(argv[1])));
    const bool ok = gallery.renderAll();
    for (const QString &path : gallery.written())
        QTextStream(stdout) << path << '\n';
    for (const QString &error : gallery.errors())
        QTextStream(stderr) << "quillo_gallery: " << error << '\n';
    return ok ? 0 : 1;
}
