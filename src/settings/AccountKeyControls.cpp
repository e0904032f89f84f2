// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AccountKeyControls.h"

#include "core/UploadService.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsText.h"
#include "ui/GhostButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace quillo {

AccountKeyControls::AccountKeyControls(UploadService &uploads, ToastCenter &toast, QObject *parent)
    : QObject(parent), m_uploads(uploads), m_toast(toast)
{
    m_fieldRow = new QWidget;
    auto *keyLayout = new QHBoxLayout(m_fieldRow);
    keyLayout->setContentsMargins(0, 0, 0, 0);
    m_keyField = new QLineEdit;
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setFixedWidth(200);
    m_keyField->setPlaceholderText(tr("Paste your key"));
    m_keyField->setAccessibleName(tr("Account key"));
    m_saveKey = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Save"));
    m_removeKey = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Remove"));
    keyLayout->addWidget(m_keyField);
    keyLayout->addWidget(m_saveKey);
    keyLayout->addWidget(m_removeKey);
    connect(m_saveKey, &QAbstractButton::clicked, this, [this] { save(m_keyField->text()); });
    connect(m_keyField, &QLineEdit::returnPressed, this, [this] { save(m_keyField->text()); });
    connect(m_removeKey, &QAbstractButton::clicked, this, [this] { save(QString()); });

    auto *status = new SettingsText(QString(), Theme::captionFont(), &Theme::textSecondary);
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);
    status->setContentsMargins(SettingsRow::horizontalPadding, 0, SettingsRow::horizontalPadding,
                               SettingsRow::verticalPadding);
    m_keyStatus = status;
    connect(&m_uploads, &UploadService::configurationChanged, this, &AccountKeyControls::refresh);
    refresh();
}

QString AccountKeyControls::status() const
{
    return m_keyStatus->text();
}

void AccountKeyControls::refresh()
{
    m_removeKey->setEnabled(m_uploads.hasAccountKey());
    QString status;
    const QString problem = m_uploads.secretStoreProblem();
    if (!problem.isEmpty())
        status = tr("No keyring is available, so the key can't be stored (%1).").arg(problem);
    else if (!m_uploads.secretStoreReady())
        status = tr("Reading the keyring…");
    else if (m_uploads.hasAccountKey())
        status = tr("A key is stored in your keyring.");
    else
        status = tr("No key stored. Your key is kept in your keyring, never in the settings.");
    if (!m_saveProblem.isEmpty())
        status =
            tr("The keyring didn't take the key (%1); the key stored before is kept.").arg(m_saveProblem);
    m_keyStatus->setText(status);
}

void AccountKeyControls::save(const QString &key)
{
    if (!key.isEmpty() && key.trimmed().isEmpty())
        return;
    m_saveKey->setEnabled(false);
    m_removeKey->setEnabled(false);
    m_uploads.saveAccountKey(key).then(this, [this, removing = key.isEmpty()](const QString &error) {
        m_saveKey->setEnabled(true);
        m_saveProblem = error;
        if (error.isEmpty()) {
            m_keyField->clear();
            m_toast.show(removing ? tr("Key removed") : tr("Key saved"));
        }
        refresh();
    });
}

} // namespace quillo
