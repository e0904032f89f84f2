// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CustomConfig.h"
#include "core/S3Config.h"
#include "core/Service.h"
#include "core/UploadProvider.h"

#include <QFuture>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;

// The secrets an upload provider keeps in the keyring.
enum class UploadSecret { s3SecretKey, customHeaders };

// What the keyring made of one secret: stored, it holds the value the settings show; otherwise problem says
// why not (empty while the keyring has not answered yet).
struct UploadSecretState
{
    bool stored = false;
    QString problem;
};

// Uploads and the online library.
class UploadService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // The one-time question whether captures go to the library.
    virtual void askLibraryUploadOnce() = 0;
    virtual bool libraryIsCurrentProvider() const = 0;
    virtual void openLibrary() = 0;
    // Whether a provider is chosen and complete enough to upload to.
    virtual bool isConfigured() const = 0;
    // Uploads the file that stands for the capture and copies its link; true when a link came back. The
    // uploader reports progress and failures itself.
    virtual QFuture<bool> uploadCapture(std::shared_ptr<CaptureResult> result) = 0;

    // The provider chosen, or the library for a user with an account key who was asked once.
    virtual UploadProvider currentProvider() const = 0;
    virtual void saveProvider(UploadProvider provider) = 0;
    // Uploads a file, copies its link and stores it on the history item when one is named; the link, or
    // none. Every outcome is shown on the screen toast.
    virtual QFuture<std::optional<QUrl>> uploadAndCopyLink(const QString &file,
                                                           std::optional<QUuid> historyID) = 0;

    // False in a build made without the maker's server: the library cannot be used (S3 and custom
    // endpoints still can).
    virtual bool hasServer() const = 0;
    // The account key for the library lives in the desktop's keyring; it is never handed out.
    virtual bool hasAccountKey() const = 0;
    // Whether a keyring answered; false while it is still being asked and when the session has none.
    virtual bool secretStoreReady() const = 0;
    // The keyring's complaint when it could not be reached; empty otherwise.
    virtual QString secretStoreProblem() const = 0;
    // Stores the key (empty removes it). The future answers the error text, empty on success; a failed
    // write keeps the key stored before.
    virtual QFuture<QString> saveAccountKey(const QString &key) = 0;

    // The S3-compatible storage and the custom endpoint, secrets included (held in memory after one read
    // from the keyring; empty until it answered). Saving writes the settings at once and keeps the secret in
    // memory until storeSecrets.
    virtual S3Config loadS3Config() const = 0;
    virtual void saveS3Config(const S3Config &config) = 0;
    virtual CustomConfig loadCustomConfig() const = 0;
    virtual void saveCustomConfig(const CustomConfig &config) = 0;
    // Writes the secrets changed since to the keyring; the settings call it when an edit ends.
    virtual void storeSecrets() = 0;
    virtual UploadSecretState secretState(UploadSecret which) const = 0;

signals:
    void libraryIsCurrentProviderChanged();
    // isConfigured, the provider, the account key or the keyring's state changed.
    void configurationChanged();
};

} // namespace quillo
