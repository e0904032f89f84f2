// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindowSheets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace quillo {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("EditorWindowSheets", text);
}

} // namespace

void EditorWindowSheets::askToSave(QWidget *window, std::function<void(SaveAnswer)> reply)
{
    auto *box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(tr("Do you want to save the changes you made to this screenshot?"));
    box->setInformativeText(tr("Your changes will be lost if you don't save them."));
    QPushButton *save = box->addButton(tr("Save"), QMessageBox::AcceptRole);
    QPushButton *discard = box->addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    discard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    QObject::connect(box, &QMessageBox::finished, box, [box, save, discard, reply = std::move(reply)] {
        const QAbstractButton *clicked = box->clickedButton();
        reply(clicked == save      ? SaveAnswer::save
              : clicked == discard ? SaveAnswer::discard
                                   : SaveAnswer::cancel);
    });
    box->open();
}

void EditorWindowSheets::askSavePath(QWidget *window, const QString &folder, const QString &name,
                                     std::function<void(std::optional<QString>)> reply)
{
    auto *dialog = new QFileDialog(window, tr("Save As"), QDir(folder).filePath(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the chosen type's, not PNG's whatever was chosen.
    const QList<std::pair<QString, QString>> types = {
        {tr("PNG image (*.png)"), QStringLiteral("png")},
        {tr("JPEG image (*.jpg *.jpeg)"), QStringLiteral("jpg")},
        {tr("HEIC image (*.heic)"), QStringLiteral("heic")},
        {tr("TIFF image (*.tiff *.tif)"), QStringLiteral("tiff")}};
    QStringList filters;
    for (const auto &[filter, suffix] : types)
        filters << filter;
    dialog->setNameFilters(filters);
    const QString proposed = QFileInfo(name).suffix().toLower();
    for (const auto &[filter, suffix] : types) {
        if (filter.contains(QStringLiteral("*.") + proposed + QLatin1Char(' ')) ||
            filter.contains(QStringLiteral("*.") + proposed + QLatin1Char(')')))
            dialog->selectNameFilter(filter);
    }
    const auto followType = [dialog, types](const QString &chosen) {
        for (const auto &[filter, suffix] : types) {
            if (filter == chosen)
                dialog->setDefaultSuffix(suffix);
        }
    };
    followType(dialog->selectedNameFilter());
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, followType);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, reply = std::move(reply)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            reply(files.first());
        else
            reply(std::nullopt);
    });
    dialog->open();
}

} // namespace quillo
