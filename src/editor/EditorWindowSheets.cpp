// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindowSheets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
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
    dialog->setNameFilters({tr("PNG image (*.png)"), tr("JPEG image (*.jpg *.jpeg)"),
                            tr("HEIC image (*.heic)"), tr("TIFF image (*.tiff *.tif)")});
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
