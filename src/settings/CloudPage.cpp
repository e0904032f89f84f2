// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CloudPage.h"

#include "core/MakerServer.h"
#include "core/Preferences.h"
#include "core/PrivateTempDir.h"
#include "core/UploadService.h"
#include "settings/AccountKeyControls.h"
#include "settings/CloudFields.h"
#include "settings/CustomEndpointGroup.h"
#include "settings/S3SettingsGroup.h"
#include "settings/SettingBinding.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsText.h"
#include "settings/ToggleRow.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HSegmented.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace quillo {

using namespace SettingControls;

namespace {

// The test picture: 64 x 64 of one colour, written whole into the private temporary folder.
Result<QString> writeTestPicture(QColor colour)
{
    Result<QString> folder = PrivateTempDir::prepare(PrivateTempDir::defaultPath());
    if (!folder)
        return folder.error();
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = QDir(*folder).filePath(CloudPage::testFileName.toString());
    QImageWriter writer(path, "png");
    if (!writer.write(image))
        return Error::untranslated(Error::Kind::failed, writer.errorString());
    return path;
}

} // namespace

CloudPage::CloudPage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_uploads(context.shell.uploads())
{
    QVBoxLayout *layout = pageLayout(this);

    auto *provider = new SettingsGroup(tr("Provider"), QString(), this);
    QVariantList options;
    for (UploadProvider choice : UploadProviders::all)
        options << QVariant::fromValue(static_cast<int>(choice));
    m_provider = new HSegmented(
        options, static_cast<int>(m_uploads.currentProvider()),
        [](const QVariant &value) {
            return UploadProviders::label(static_cast<UploadProvider>(value.toInt()));
        },
        false);
    connect(m_provider, &HSegmented::selectionChanged, this, [this](const QVariant &value) {
        m_uploads.saveProvider(static_cast<UploadProvider>(value.toInt()));
        refresh();
    });
    provider->addRow(new SettingsRow(tr("Upload to"), QString(), m_provider));
    provider->addRow(new ToggleRow(tr("Upload every screenshot"),
                                   tr("Same as the Upload row in General › After capture."),
                                   new SettingBinding(context.prefs.capture(), "afterUpload")));
    layout->addWidget(provider);

    m_library = new SettingsGroup(tr("Quillo Library"),
                                  tr("Each upload gets a share link that's copied for you. Your library "
                                     "holds up to 10 GB; files up to 100 MB."),
                                  this);
    m_openLibrary = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Open Library"));
    connect(m_openLibrary, &QAbstractButton::clicked, this, [this] { m_uploads.openLibrary(); });
    m_libraryRow = new SettingsRow(
        tr("Your library"),
        tr("Uploads are kept for 30 days. Pin anything you want to keep in your library."), m_openLibrary);
    m_library->addRow(m_libraryRow);

    m_key = new AccountKeyControls(m_uploads, context.toast, this);
    m_library->addRow(new SettingsRow(tr("Account key"), QString(), m_key->fieldRow()));
    m_library->addRow(m_key->statusLine());
    layout->addWidget(m_library);
    if (!m_uploads.hasServer())
        withoutServer();

    m_s3 = new S3SettingsGroup(m_uploads, this);
    layout->addWidget(m_s3);
    m_custom = new CustomEndpointGroup(m_uploads, this);
    layout->addWidget(m_custom);

    m_testRow = new QWidget(this);
    auto *testLayout = new QHBoxLayout(m_testRow);
    // Lined up with the controls inside the cards, clear of the page's edge.
    testLayout->setContentsMargins(0, 0, SettingsRow::horizontalPadding, SettingsRow::verticalPadding);
    testLayout->addStretch(1);
    m_test = new StyledButton(std::make_unique<GradientButtonStyle>(8, 28, 12), tr("Test upload"), m_testRow);
    connect(m_test, &QAbstractButton::clicked, this, &CloudPage::testUpload);
    testLayout->addWidget(m_test);
    layout->addWidget(m_testRow);
    layout->addStretch(1);

    connect(&m_uploads, &UploadService::configurationChanged, this, &CloudPage::refresh);
    refresh();
}

QLineEdit *CloudPage::keyField() const
{
    return m_key->keyField();
}

QAbstractButton *CloudPage::saveKeyButton() const
{
    return m_key->saveButton();
}

QAbstractButton *CloudPage::removeKeyButton() const
{
    return m_key->removeButton();
}

QString CloudPage::keyStatus() const
{
    return m_key->status();
}

void CloudPage::withoutServer()
{
    // The library lives on the maker's server: without one it cannot be picked, and a library chosen
    // before says why nothing in it works.
    m_provider->segments().at(static_cast<int>(UploadProvider::library))->setEnabled(false);
    SettingsText *note = CloudFields::note(m_library, false);
    note->setText(MakerServer::missingText());
    note->show();
    m_library->addRow(note);
    m_noServer = note;
    m_openLibrary->setEnabled(false);
    m_key->fieldRow()->setEnabled(false);
}

void CloudPage::refresh()
{
    const UploadProvider provider = m_uploads.currentProvider();
    m_library->setVisible(provider == UploadProvider::library);
    m_s3->setVisible(provider == UploadProvider::s3);
    m_custom->setVisible(provider == UploadProvider::custom);
    m_s3->takeStoredSecret();
    m_custom->takeStoredHeaders();
    m_libraryRow->setVisible(m_uploads.hasAccountKey());
    m_testRow->setVisible(provider != UploadProvider::none);
    m_test->setText(m_testing ? tr("Testing…") : tr("Test upload"));
    const bool reachable = provider != UploadProvider::library || m_uploads.hasServer();
    m_test->setEnabled(!m_testing && reachable && m_uploads.isConfigured());
    m_key->refresh();
}

void CloudPage::testUpload()
{
    if (m_testing)
        return;
    // A secret still being typed is what the user means to test.
    m_uploads.storeSecrets();
    setTesting(true);
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    QtConcurrent::run(writeTestPicture, accent)
        .then(this,
              [this](const Result<QString> &written) {
                  // An unwritten picture still goes to the uploader, whose read fails with its own toast.
                  const QString path = written ? *written : QString();
                  return m_uploads.uploadAndCopyLink(path, std::nullopt);
              })
        .unwrap()
        .then(this, [this](const std::optional<QUrl> &link) {
            m_context.toast.show(link ? tr("Uploaded — link copied")
                                      : tr("Upload failed — check the settings"));
            setTesting(false);
            emit testFinished(link.has_value());
        });
}

void CloudPage::setTesting(bool testing)
{
    m_testing = testing;
    refresh();
}

} // namespace quillo
