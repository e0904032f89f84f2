// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/LibraryQuestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace quillo {

bool LibraryQuestionDialog::ask()
{
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(QMessageBox::tr("Upload every screenshot to your library?"));
    box.setInformativeText(
        QMessageBox::tr("Each capture is uploaded to your Quillo library and kept for 30 days, so you can "
                        "open, share or pin it "
                        "from any browser. You can change this anytime in Settings › Cloud."));
    QPushButton *upload = box.addButton(QMessageBox::tr("Upload Every Screenshot"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::tr("Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(upload);
    box.activateWindow();
    box.exec();
    return box.clickedButton() == upload;
}

} // namespace quillo
