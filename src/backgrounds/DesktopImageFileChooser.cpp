// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/DesktopImageFileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStandardPaths>

namespace quillo {

std::optional<QString> DesktopImageFileChooser::chooseImage(QWidget *parent)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("BackgroundPanel", "Choose Image"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QCoreApplication::translate(
            "BackgroundPanel", "Images (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.webp *.gif *.bmp)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace quillo
