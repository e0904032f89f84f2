// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/S3SettingsGroup.h"

#include "core/UploadService.h"
#include "settings/CloudFields.h"
#include "settings/KeyringNotes.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsText.h"
#include "ui/HToggle.h"

#include <QLineEdit>

namespace quillo {

S3SettingsGroup::S3SettingsGroup(UploadService &uploads, QWidget *parent)
    : SettingsGroup(tr("S3-compatible storage"),
                    tr("Works with AWS S3, Cloudflare R2, DigitalOcean Spaces, Backblaze B2 and MinIO. The "
                       "secret key goes to your keyring only, never to the settings file. Links are "
                       "unguessable (random names)."),
                    parent),
      m_uploads(uploads), m_config(uploads.loadS3Config())
{
    addField(Field::endpoint, tr("Endpoint"), m_config.endpoint, S3Config::defaultEndpoint.toString(),
             &S3Config::endpoint);
    addField(Field::region, tr("Region"), m_config.region, tr("us-east-1 (R2: auto)"), &S3Config::region);
    addField(Field::bucket, tr("Bucket"), m_config.bucket, tr("my-screenshots"), &S3Config::bucket);
    addField(Field::accessKey, tr("Access key ID"), m_config.accessKey, tr("AKIA…"), &S3Config::accessKey);
    addSecretField();
    addField(Field::prefix, tr("Path prefix"), m_config.prefix, S3Config::defaultPrefix.toString(),
             &S3Config::prefix);
    m_prefixProblem = CloudFields::note(this, true);
    addRow(m_prefixProblem);
    addField(Field::publicBaseURL, tr("Public base URL"), m_config.publicBaseURL,
             tr("https://cdn.example.com (optional)"), &S3Config::publicBaseURL);

    m_pathStyle = CloudFields::toggle(m_config.pathStyle, [this](bool on) {
        m_config.pathStyle = on;
        save();
    });
    addRow(new SettingsRow(tr("Path-style URLs"), tr("Needed by MinIO and some providers."), m_pathStyle));
    m_publicRead = CloudFields::toggle(m_config.publicRead, [this](bool on) {
        m_config.publicRead = on;
        save();
    });
    addRow(new SettingsRow(tr("Make uploads public (public-read ACL)"),
                           tr("Leave off for buckets that are public through a policy or custom domain."),
                           m_publicRead));
    m_prefixProblem->setText(m_config.prefixProblem());
    m_prefixProblem->setVisible(!m_prefixProblem->text().isEmpty());
}

S3SettingsGroup::~S3SettingsGroup() = default;

void S3SettingsGroup::addSecretField()
{
    auto *edit = new QLineEdit(m_config.secretKey);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFixedWidth(CloudFields::fieldWidth);
    edit->setAccessibleName(tr("Secret access key"));
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_secretEdited = true;
        m_config.secretKey = text;
        save();
    });
    // Focus leaving and Return both end the edit.
    connect(edit, &QLineEdit::editingFinished, &m_uploads, &UploadService::storeSecrets);
    m_fields.insert(static_cast<int>(Field::secretKey), edit);
    addRow(new SettingsRow(tr("Secret access key"), QString(), edit));
    m_keyring = std::make_unique<KeyringNotes>(*this);
    connect(&m_uploads, &UploadService::configurationChanged, this, &S3SettingsGroup::showKeyringState);
    showKeyringState();
}

void S3SettingsGroup::addField(Field which, const QString &label, const QString &value,
                               const QString &placeholder, QString S3Config::*member)
{
    QLineEdit *edit = CloudFields::textField(value, placeholder, [this, member](const QString &text) {
        m_config.*member = text;
        save();
    });
    edit->setAccessibleName(label);
    m_fields.insert(static_cast<int>(which), edit);
    addRow(new SettingsRow(label, QString(), edit));
}

QLineEdit *S3SettingsGroup::field(Field which) const
{
    return m_fields.at(static_cast<int>(which));
}

QString S3SettingsGroup::prefixProblem() const
{
    return m_prefixProblem->text();
}

void S3SettingsGroup::save()
{
    m_uploads.saveS3Config(m_config);
    m_prefixProblem->setText(m_config.prefixProblem());
    m_prefixProblem->setVisible(!m_prefixProblem->text().isEmpty());
}

void S3SettingsGroup::takeStoredSecret()
{
    showKeyringState();
    if (m_secretEdited || !m_config.secretKey.isEmpty())
        return;
    m_config.secretKey = m_uploads.loadS3Config().secretKey;
    field(Field::secretKey)->setText(m_config.secretKey);
}

void S3SettingsGroup::showKeyringState()
{
    m_keyring->show(m_uploads.secretState(UploadSecret::s3SecretKey), !m_config.secretKey.isEmpty(),
                    tr("The secret key is saved in your keyring."));
}

QString S3SettingsGroup::keyringStatus() const
{
    return m_keyring->text();
}

void S3SettingsGroup::hideEvent(QHideEvent *event)
{
    // The window closing or the page changing ends the edit too.
    m_uploads.storeSecrets();
    SettingsGroup::hideEvent(event);
}

} // namespace quillo
