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
#include "services/UploadTicket.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QTimer>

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
    // The windows have closed by then, each edit ended; the process ends right after.
    if (auto *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this,
                [this] { finishKeyringWrites(keyringQuitBound); });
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

bool Uploader::hasServer() const
{
    return m_deps.api.origin().has_value();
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
    QFuture<QString> saved = m_deps.accountKey.save(trimmed);
    m_keyringWrites.add(saved);
    return saved;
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
    m_keyringWrites.add(m_s3Secret->store());
    m_keyringWrites.add(m_customHeaders->store());
}

bool Uploader::finishKeyringWrites(std::chrono::milliseconds bound)
{
    storeSecrets();
    return m_keyringWrites.finish(bound);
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
    auto *ticket = new UploadTicket(this);
    m_running.append({ticket, QFileInfo(file).fileName()});
    connect(ticket, &UploadTicket::progress, this, [this, ticket] {
        if (ticket != m_shownUpload)
            return;
        for (const Running &upload : std::as_const(m_running)) {
            if (upload.ticket == ticket)
                m_deps.toast.updateDetail(m_runningGeneration, runningDetail(upload));
        }
    });
    showRunning();
    return send(file, ticket).then(this, [this, ticket, historyID](const UploadOutcome &outcome) {
        return finish(outcome, ticket, historyID);
    });
}

void Uploader::showRunning()
{
    // Up while the uploads run (an outcome replaces it), with what was sent so far and Cancel for the upload
    // it names: another upload on its way goes on.
    const Running &newest = m_running.constLast();
    const QString title = m_running.size() == 1
                              ? tr("Uploading…")
                              : tr("Uploading %1 files…").arg(QLocale().toString(m_running.size()));
    m_deps.toast.show(
        title, runningDetail(newest), QStringLiteral("icloud.and.arrow.up"), tr("Cancel"),
        [ticket = QPointer(newest.ticket)] {
            if (ticket)
                ticket->cancel();
        },
        uploadingDuration);
    m_runningGeneration = m_deps.toast.generation();
    m_shownUpload = newest.ticket;
}

QString Uploader::runningDetail(const Running &upload) const
{
    if (upload.ticket->total() <= 0)
        return upload.name;
    return progressText(upload.name, upload.ticket->sent(), upload.ticket->total());
}

QFuture<UploadOutcome> Uploader::send(const QString &file, UploadTicket *ticket)
{
    switch (currentProvider()) {
    case UploadProvider::library:
        if (!hasServer())
            return QtFuture::makeReadyFuture(UploadOutcome(UploadError::of(UploadError::Kind::noServer)));
        return m_library->upload(file, ticket);
    case UploadProvider::s3:
        return m_s3->upload(file, loadS3Config(), ticket);
    case UploadProvider::custom:
        return m_custom->upload(file, loadCustomConfig(), ticket);
    case UploadProvider::none:
        break;
    }
    return QtFuture::makeReadyFuture(UploadOutcome(UploadError::of(UploadError::Kind::notConfigured)));
}

std::optional<QUrl> Uploader::finish(const UploadOutcome &outcome, UploadTicket *ticket,
                                     std::optional<QUuid> historyID)
{
    const bool bodySent = ticket->bodySent();
    m_running.removeIf([ticket](const Running &upload) { return upload.ticket == ticket; });
    ticket->deleteLater();
    const double seconds = showOutcome(outcome, bodySent);
    if (!m_running.isEmpty()) {
        // Each ending is told; the uploads still on their way come back on screen once it has been read.
        const qint64 told = m_deps.toast.generation();
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), this, [this, told] {
            if (!m_running.isEmpty() && m_deps.toast.generation() == told)
                showRunning();
        });
    }
    const auto *link = std::get_if<QUrl>(&outcome);
    if (!link)
        return std::nullopt;
    if (historyID)
        m_deps.history.setLink(*historyID, *link);
    return *link;
}

double Uploader::showOutcome(const UploadOutcome &outcome, bool bodySent)
{
    if (const auto *error = std::get_if<UploadError>(&outcome)) {
        if (error->kind == UploadError::Kind::cancelled && !bodySent) {
            m_deps.toast.show(tr("Upload cancelled"), std::nullopt, QStringLiteral("icloud.slash"),
                              std::nullopt, {}, ScreenToast::noticeDuration);
            return ScreenToast::noticeDuration;
        }
        // Stopping the answer does not take back a file the server already has whole.
        if (error->kind == UploadError::Kind::cancelled)
            m_deps.toast.show(tr("Upload cancelled"),
                              tr("The whole file had reached the server, so it may be stored there."),
                              QStringLiteral("icloud.slash"), std::nullopt, {}, failureDuration);
        else
            m_deps.toast.show(tr("Upload failed"), error->message(), QStringLiteral("exclamationmark.icloud"),
                              std::nullopt, {}, failureDuration);
        return failureDuration;
    }
    const QUrl link = std::get<QUrl>(outcome);
    copyLink(link);
    m_deps.toast.show(
        tr("Link copied"), readableLink(link), QStringLiteral("link"), tr("Open"),
        [launcher = &m_deps.launcher, link] { launcher->openUrl(link); }, ScreenToast::noticeDuration);
    return ScreenToast::noticeDuration;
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
    if (!hasServer() || !m_deps.accountKey.hasKey() || m_asking ||
        m_deps.store.boolValue(libraryUploadAskedKey))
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
