// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CustomEndpointGroup.h"

#include "core/SplitOnNewlines.h"
#include "core/UploadService.h"
#include "settings/CloudFields.h"
#include "settings/KeyringNotes.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsText.h"
#include "ui/GhostButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quillo {

namespace {

constexpr int editorHeight = 54;

// One row of dots per stored line: how many headers there are, nothing of what they say.
QString masked(const QString &headers)
{
    QStringList lines = splitOnNewlines(headers, -1, true);
    for (QString &line : lines)
        line = QString(12, QChar(0x2022));
    return lines.join(u'\n');
}

} // namespace

CustomEndpointGroup::CustomEndpointGroup(UploadService &uploads, QWidget *parent)
    : SettingsGroup(tr("Custom endpoint"),
                    tr("Quillo sends a multipart POST with the file and reads the link from the JSON "
                       "response (dotted key path, e.g. data.url) or the plain-text body. Headers go to your "
                       "keyring only, never to the settings file."),
                    parent),
      m_uploads(uploads), m_config(uploads.loadCustomConfig())
{
    addField(Field::url, tr("Upload URL"), m_config.url, tr("https://example.com/upload"),
             &CustomConfig::url);
    m_warning = CloudFields::note(this, true);
    addRow(m_warning);
    addField(Field::fieldName, tr("File field name"), m_config.fieldName,
             CustomConfig::defaultFieldName.toString(), &CustomConfig::fieldName);
    addField(Field::responsePath, tr("Link key path"), m_config.responsePath,
             CustomConfig::defaultResponsePath.toString(), &CustomConfig::responsePath);
    addRow(new SettingsRow(tr("Headers"), tr("One per line, e.g. Authorization: Bearer …"),
                           makeHeadersControl()));
    m_keyring = std::make_unique<KeyringNotes>(*this);
    connect(&m_uploads, &UploadService::configurationChanged, this, &CustomEndpointGroup::showKeyringState);
    showHeaders();
    save();
}

void CustomEndpointGroup::addField(Field which, const QString &label, const QString &value,
                                   const QString &placeholder, QString CustomConfig::*member)
{
    QLineEdit *edit = CloudFields::textField(value, placeholder, [this, member](const QString &text) {
        m_config.*member = text;
        save();
    });
    edit->setAccessibleName(label);
    m_fields.insert(static_cast<int>(which), edit);
    addRow(new SettingsRow(label, QString(), edit));
}

QWidget *CustomEndpointGroup::makeHeadersControl()
{
    auto *control = new QWidget;
    auto *layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editHeaders = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Edit"));
    m_editHeaders->setAccessibleName(tr("Edit headers"));
    connect(m_editHeaders, &QAbstractButton::clicked, this, &CustomEndpointGroup::reveal);
    m_headers = new QPlainTextEdit;
    m_headers->setAccessibleName(tr("Headers"));
    m_headers->setFixedSize(CloudFields::fieldWidth, editorHeight);
    QFont font = Theme::systemFont(12.5, QFont::Medium);
    font.setFamily(Theme::monoFont().family());
    font.setStyleHint(QFont::Monospace);
    m_headers->setFont(font);
    m_headers->setTabChangesFocus(true);
    m_headers->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(m_headers, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || !m_revealed)
            return;
        m_headersEdited = true;
        m_config.headers = m_headers->toPlainText();
        save();
    });
    m_headers->installEventFilter(this);
    layout->addWidget(m_editHeaders, 0, Qt::AlignTop);
    layout->addWidget(m_headers);
    return control;
}

bool CustomEndpointGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_headers && event->type() == QEvent::FocusOut)
        m_uploads.storeSecrets();
    return SettingsGroup::eventFilter(watched, event);
}

void CustomEndpointGroup::hideEvent(QHideEvent *event)
{
    m_uploads.storeSecrets();
    // Revealed lines are hidden again: whoever comes to the page next sees only dots.
    if (m_revealed && !m_config.headers.isEmpty()) {
        m_revealed = false;
        showHeaders();
    }
    SettingsGroup::hideEvent(event);
}

void CustomEndpointGroup::showKeyringState()
{
    m_keyring->show(m_uploads.secretState(UploadSecret::customHeaders), !m_config.headers.isEmpty(),
                    tr("The headers are saved in your keyring."));
}

QString CustomEndpointGroup::keyringStatus() const
{
    return m_keyring->text();
}

void CustomEndpointGroup::showHeaders()
{
    // Nothing stored has nothing to hide: the editor is open at once.
    if (m_config.headers.isEmpty())
        m_revealed = true;
    m_showing = true;
    m_headers->setPlainText(m_revealed ? m_config.headers : masked(m_config.headers));
    m_showing = false;
    m_headers->setReadOnly(!m_revealed);
    m_editHeaders->setVisible(!m_revealed);
}

void CustomEndpointGroup::reveal()
{
    m_revealed = true;
    showHeaders();
    m_headers->setFocus(Qt::OtherFocusReason);
    m_headers->moveCursor(QTextCursor::End);
}

CustomEndpointGroup::~CustomEndpointGroup() = default;

QLineEdit *CustomEndpointGroup::field(Field which) const
{
    return m_fields.at(static_cast<int>(which));
}

QString CustomEndpointGroup::warning() const
{
    return m_warning->text();
}

void CustomEndpointGroup::save()
{
    if (m_config != m_uploads.loadCustomConfig())
        m_uploads.saveCustomConfig(m_config);
    m_warning->setText(m_config.sendsInClear()
                           ? tr("This address is plain http to another machine: the headers and the file "
                                "travel unencrypted. Use https.")
                           : QString());
    m_warning->setVisible(!m_warning->text().isEmpty());
}

void CustomEndpointGroup::takeStoredHeaders()
{
    showKeyringState();
    if (m_headersEdited || !m_config.headers.isEmpty())
        return;
    const QString stored = m_uploads.loadCustomConfig().headers;
    if (stored.isEmpty())
        return;
    m_config.headers = stored;
    m_revealed = false;
    showHeaders();
}

} // namespace quillo
