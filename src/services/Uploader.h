// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UploadService.h"
#include "services/KeyringWrites.h"
#include "services/UploadError.h"

#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace quillo {

class AccountKeyStore;
class ApiClient;
class CapturePreferences;
class CustomUploader;
class KeyringSecret;
class S3Uploader;
class SecretStore;
class UploadClient;
class UploadTicket;
class DefaultsStore;
class DesktopLauncher;
class HistoryService;
class LibraryQuestion;
class LibraryUploader;
class Pipeline;
class ScreenToast;

// The one entry point for uploads: the provider the user chose, whether it can run, the upload with its
// toasts, the link on the clipboard and on the history item, the library and its one-time question. The
// provider is read afresh for every upload. Main thread only.
class Uploader final : public UploadService
{
    Q_OBJECT

public:
    static constexpr QStringView providerKey = u"cloudProvider";
    static constexpr QStringView libraryUploadAskedKey = u"libraryUploadAsked";
    // Seconds a failure stays on screen: long enough to read two lines of reasons.
    static constexpr double failureDuration = 8;
    // The uploading toast stays while the upload runs: the outcome's toast replaces it.
    static constexpr double uploadingDuration = 24 * 3600;
    // How long quitting waits for the keyring to take what was saved last: a session that ends waits for
    // nobody for long.
    static constexpr std::chrono::milliseconds keyringQuitBound{2000};

    struct Dependencies
    {
        ApiClient &api;
        AccountKeyStore &accountKey;
        // The keyring that holds the S3 secret key and the custom header lines.
        SecretStore &secrets;
        DefaultsStore &store;
        CapturePreferences &capturePrefs;
        ScreenToast &toast;
        HistoryService &history;
        DesktopLauncher &launcher;
        // The pipeline that writes a capture without a file; null: such captures cannot be uploaded.
        std::function<Pipeline *()> pipeline;
        std::function<void()> showCloudSettings; // the "Set Up" action
        std::unique_ptr<LibraryQuestion> question;
    };

    explicit Uploader(Dependencies dependencies, QObject *parent = nullptr);

    // A link as the toast shows it: every escape decoded.
    static QString readableLink(const QUrl &link);
    // "name — 1.2 MB of 5.0 MB".
    static QString progressText(const QString &name, qint64 sent, qint64 total);
    ~Uploader() override;

    bool isAvailable() const override { return true; }
    bool hasServer() const override;
    void askLibraryUploadOnce() override;
    bool libraryIsCurrentProvider() const override;
    void openLibrary() override;
    bool isConfigured() const override;
    QFuture<bool> uploadCapture(std::shared_ptr<CaptureResult> result) override;
    UploadProvider currentProvider() const override;
    void saveProvider(UploadProvider provider) override;
    QFuture<std::optional<QUrl>> uploadAndCopyLink(const QString &file,
                                                   std::optional<QUuid> historyID) override;
    bool hasAccountKey() const override;
    bool secretStoreReady() const override;
    QString secretStoreProblem() const override;
    QFuture<QString> saveAccountKey(const QString &key) override;
    S3Config loadS3Config() const override;
    void saveS3Config(const S3Config &config) override;
    CustomConfig loadCustomConfig() const override;
    void saveCustomConfig(const CustomConfig &config) override;
    void storeSecrets() override;
    // Stores what is still only in memory and waits, up to bound, for every keyring write on its way; the
    // application's quit calls it. True when the keyring answered each.
    bool finishKeyringWrites(std::chrono::milliseconds bound);
    UploadSecretState secretState(UploadSecret which) const override;

private:
    // An upload on its way, as its toast names it.
    struct Running
    {
        UploadTicket *ticket;
        QString name;
    };

    QFuture<UploadOutcome> send(const QString &file, UploadTicket *ticket);
    std::optional<QUrl> finish(const UploadOutcome &outcome, UploadTicket *ticket,
                               std::optional<QUuid> historyID);
    // Shows how an upload ended; the answer is how long that stays on screen, in seconds.
    double showOutcome(const UploadOutcome &outcome, bool bodySent);
    // The toast of the uploads on their way: how many, and the newest with its progress and its Cancel.
    void showRunning();
    QString runningDetail(const Running &upload) const;
    void copyLink(const QUrl &link);
    void announceChange();

    Dependencies m_deps;
    std::unique_ptr<LibraryUploader> m_library;
    std::unique_ptr<UploadClient> m_client;
    std::unique_ptr<S3Uploader> m_s3;
    std::unique_ptr<CustomUploader> m_custom;
    std::unique_ptr<KeyringSecret> m_s3Secret;
    std::unique_ptr<KeyringSecret> m_customHeaders;
    KeyringWrites m_keyringWrites;
    // Oldest first; the tickets are children of the uploader, gone when their upload has ended.
    QList<Running> m_running;
    // The upload whose progress and Cancel the toast of that generation shows.
    QPointer<UploadTicket> m_shownUpload;
    qint64 m_runningGeneration = -1;
    bool m_asking = false;
    bool m_wasLibrary = false;
};

} // namespace quillo
