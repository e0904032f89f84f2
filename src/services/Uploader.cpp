// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Uploader.h"

#include "capture/Pipeline.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/HistoryService.h"
#include "platform/DesktopLauncher.h"
#include "platform/SecretStore.h"
#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/ApiEndpoint.h"
#include "services/CustomUploader.h"
#include "services/KeyringSecret.h"
#include "services/LibraryQuestion.h"
#include "services/LibraryUploader.h"
#include "services/S3Uploader.h"
#include "services/UploadClient.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <algorithm>

namespace quillo {

namespace {

bool hasControlCharacters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString Uploader::progressText(const QString &name, qint64 sent, qint64 total)
{
    const QLocale locale;
    return tr("%1 — %2 of %3")
        .arg(name, locale.formattedDataSize(sent, 1, QLocale::DataSizeSIFormat),
             locale.formattedDataSize(total, 1, QLocale::DataSizeSIFormat));
}

QString Uploader::readableLink(const QUrl &link)
{
    // Shown as a person reads it ("my shots/ü"); the clipboard keeps the encoded form that works anywhere.
    // An escape that hides a line break or a direction mark stays encoded: the text would mislead.
    const QString encoded = link.toString(QUrl::FullyEncoded);
    const QString decoded = QUrl::fromPercentEncoding(encoded.toUtf8());
    const bool misleading = std::any_of(decoded.cbegin(), decoded.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    return misleading ? encoded : decoded;
}

Uploader::Uploader(Dependencies dependencies, QObject *parent)
    : UploadService(parent), m_deps(std::move(dependencies)),
      m_library(std::make_unique<LibraryUploader>(m_deps.api, m_deps.accountKey)),
      m_client(std::make_unique<UploadClient>()), m_s3(std::make_unique<S3Uploader>(*m_client)),
      m_custom(std::make_unique<CustomUploader>(*m_client)),
      m_s3Secret(std::make_unique<KeyringSecret>(m_deps.secrets, SecretStore::s3SecretAccount.toString())),
      m_customHeaders(
          std::make_unique<KeyringSecret>(m_deps.secrets, SecretStore::customHeadersAccount.toString()))
{
    if (!m_deps.question)
        m_deps.question = std::make_unique<LibraryQuestionDialog>();
    m_wasLibrary = libraryIsCurrentProvider();
    connect(&m_deps.accountKey, &AccountKeyStore::changed, this, &Uploader::announceChange);
    connect(m_s3Secret.get(), &KeyringSecret::changed, this, &Uploader::announceChange);
    connect(m_customHeaders.get(), &KeyringSecret::changed, this, &Uploader::announceChange);
}

Uploader::~Uploader() = default;

UploadProvider Uploader::currentProvider() const
{
    if (auto stored = m_deps.store.stringValue(providerKey)) {
        if (auto provider = UploadProviders::parse(*stored))
            return *provider;
    }
    if (m_deps.accountKey.hasKey() && m_deps.store.boolValue(libraryUploadAskedKey))
        return UploadProvider::library;
    return UploadProvider::none;
}

void Uploader::saveProvider(UploadProvider provider)
{
    m_deps.store.setValue(providerKey, UploadProviders::rawValue(provider));
    announceChange();
}

bool Uploader::libraryIsCurrentProvider() const
{
    return currentProvider() == UploadProvider::library;
}

bool Uploader::isConfigured() const
{
    switch (currentProvider()) {
    case UploadProvider::library:
        return m_deps.accountKey.hasKey();
    case UploadProvider::s3:
        return loadS3Config().isComplete();
    case UploadProvider::custom:
        return loadCustomConfig().isComplete();
    case UploadProvider::none:
        return false;
    }
    return false;
}

bool Uploader::hasAccountKey() const
{
    return m_deps.accountKey.hasKey();
}

bool Uploader::secretStoreReady() const
{
    return m_deps.accountKey.isReady();
}

QString Uploader::secretStoreProblem() const
{
    return m_deps.accountKey.problem();
}

QFuture<QString> Uploader::saveAccountKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (hasControlCharacters(trimmed))
        return QtFuture::makeReadyFuture(tr("An account key is one line of letters and digits."));
    return m_deps.accountKey.save(trimmed);
}

S3Config Uploader::loadS3Config() const
{
    return S3Config::fromStore(m_deps.store, m_s3Secret->value());
}

void Uploader::saveS3Config(const S3Config &config)
{
    config.writeTo(m_deps.store);
    m_s3Secret->set(config.secretKey);
    announceChange();
}

CustomConfig Uploader::loadCustomConfig() const
{
    return CustomConfig::fromStore(m_deps.store, m_customHeaders->value());
}

void Uploader::saveCustomConfig(const CustomConfig &config)
{
    config.writeTo(m_deps.store);
    m_customHeaders->set(config.headers);
    announceChange();
}

void Uploader::storeSecrets()
{
    m_s3Secret->store();
    m_customHeaders->store();
}

UploadSecretState Uploader::secretState(UploadSecret which) const
{
    return (which == UploadSecret::s3SecretKey ? m_s3Secret : m_customHeaders)->state();
}

void Uploader::announceChange()
{
    emit configurationChanged();
    const bool library = libraryIsCurrentProvider();
    if (library != m_wasLibrary) {
        m_wasLibrary = library;
        emit libraryIsCurrentProviderChanged();
    }
}

QFuture<bool> Uploader::uploadCapture(std::shared_ptr<CaptureResult> result)
{
    if (!result)
        return QtFuture::makeReadyFuture(false);
    const std::optional<QUuid> historyID = result->historyID();
    const auto upload = [this, historyID](const QUrl &file) {
        return uploadAndCopyLink(file.toLocalFile(), historyID).then([](const std::optional<QUrl> &link) {
            return link.has_value();
        });
    };
    if (auto movie = result->videoURL())
        return upload(*movie);
    if (auto file = result->fileURL())
        return upload(*file);
    Pipeline *pipeline = m_deps.pipeline ? m_deps.pipeline() : nullptr;
    if (!pipeline)
        return QtFuture::makeReadyFuture(false);
    return pipeline->fileURL(result)
        .then(this,
              [upload](const Result<QUrl> &file) {
                  if (!file)
                      return QtFuture::makeReadyFuture(false);
                  return upload(*file);
              })
        .unwrap();
}

QFuture<std::optional<QUrl>> Uploader::uploadAndCopyLink(const QString &file, std::optional<QUuid> historyID)
{
    ScreenToast &toast = m_deps.toast;
    if (!isConfigured()) {
        toast.show(tr("Cloud upload isn't set up"), tr("Settings › Cloud"), QStringLiteral("icloud.slash"),
                   tr("Set Up"), m_deps.showCloudSettings, ScreenToast::noticeDuration);
        return QtFuture::makeReadyFuture(std::optional<QUrl>());
    }
    // Up while the upload runs (its outcome replaces it), with what was sent so far and Cancel.
    const QString name = QFileInfo(file).fileName();
    RunningUploads &running =
        currentProvider() == UploadProvider::library ? m_deps.api.uploads() : m_client->running();
    toast.show(
        tr("Uploading…"), name, QStringLiteral("icloud.and.arrow.up"), tr("Cancel"),
        [&running] { running.cancel(); }, uploadingDuration);
    const qint64 generation = toast.generation();
    QObject::disconnect(m_progress);
    m_progress = connect(&running, &RunningUploads::progress, this,
                         [this, generation, name](qint64 sent, qint64 total) {
                             if (total > 0)
                                 m_deps.toast.updateDetail(generation, progressText(name, sent, total));
                         });
    return send(file).then(
        this, [this, historyID](const UploadOutcome &outcome) { return finish(outcome, historyID); });
}

QFuture<UploadOutcome> Uploader::send(const QString &file)
{
    switch (currentProvider()) {
    case UploadProvider::library:
        return m_library->upload(file);
    case UploadProvider::s3:
        return m_s3->upload(file, loadS3Config());
    case UploadProvider::custom:
        return m_custom->upload(file, loadCustomConfig());
    case UploadProvider::none:
        break;
    }
    return QtFuture::makeReadyFuture(UploadOutcome(UploadError::of(UploadError::Kind::notConfigured)));
}

std::optional<QUrl> Uploader::finish(const UploadOutcome &outcome, std::optional<QUuid> historyID)
{
    QObject::disconnect(m_progress);
    if (const auto *error = std::get_if<UploadError>(&outcome)) {
        if (error->kind == UploadError::Kind::cancelled) {
            m_deps.toast.show(tr("Upload cancelled"), std::nullopt, QStringLiteral("icloud.slash"),
                              std::nullopt, {}, ScreenToast::noticeDuration);
            return std::nullopt;
        }
        m_deps.toast.show(tr("Upload failed"), error->message(), QStringLiteral("exclamationmark.icloud"),
                          std::nullopt, {}, failureDuration);
        return std::nullopt;
    }
    const QUrl link = std::get<QUrl>(outcome);
    copyLink(link);
    m_deps.toast.show(
        tr("Link copied"), readableLink(link), QStringLiteral("link"), tr("Open"),
        [launcher = &m_deps.launcher, link] { launcher->openUrl(link); }, ScreenToast::noticeDuration);
    if (historyID)
        m_deps.history.setLink(*historyID, link);
    return link;
}

void Uploader::copyLink(const QUrl &link)
{
    auto *data = new QMimeData;
    data->setText(link.toString(QUrl::FullyEncoded));
    data->setUrls({link});
    QGuiApplication::clipboard()->setMimeData(data);
}

void Uploader::openLibrary()
{
    const std::optional<QUrl> origin = m_deps.api.origin();
    const QUrl plain = origin ? ApiEndpoint::endpoint(*origin, QStringLiteral("library")) : QUrl();
    const auto open = [launcher = &m_deps.launcher, plain](const std::optional<QUrl> &signedIn) {
        if (signedIn)
            launcher->openUrl(*signedIn);
        else if (plain.isValid())
            launcher->openUrl(plain);
    };
    if (!m_deps.accountKey.hasKey()) {
        open(std::nullopt);
        return;
    }
    m_deps.api.requestLibraryLoginLink(*m_deps.accountKey.key()).then(this, open);
}

void Uploader::askLibraryUploadOnce()
{
    // The keyring answers the first read a moment after launch; the question waits for it.
    if (!m_deps.accountKey.isReady() && m_deps.accountKey.problem().isEmpty()) {
        connect(&m_deps.accountKey, &AccountKeyStore::changed, this, &Uploader::askLibraryUploadOnce,
                Qt::SingleShotConnection);
        return;
    }
    if (!m_deps.accountKey.hasKey() || m_asking || m_deps.store.boolValue(libraryUploadAskedKey))
        return;
    const std::optional<UploadProvider> stored =
        UploadProviders::parse(m_deps.store.stringValue(providerKey).value_or(QString()));
    if (stored == UploadProvider::s3 || stored == UploadProvider::custom) {
        m_deps.store.setValue(libraryUploadAskedKey, true);
        return;
    }
    m_asking = true;
    const bool upload = m_deps.question->ask();
    if (upload) {
        if (!stored || stored == UploadProvider::none)
            m_deps.store.setValue(providerKey, UploadProviders::rawValue(UploadProvider::library));
        m_deps.capturePrefs.setAfterUpload(true);
    }
    m_asking = false;
    m_deps.store.setValue(libraryUploadAskedKey, true);
    announceChange();
}

} // namespace quillo
