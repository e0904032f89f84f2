// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UnavailableNotice.h"
#include "core/UploadService.h"

namespace quillo {

// Uploading is not part of this build: never available, and each request is noted once in the log.
class UnavailableUploadService final : public UploadService
{
    Q_OBJECT

public:
    using UploadService::UploadService;

    bool isAvailable() const override { return false; }
    bool hasServer() const override { return false; }
    void askLibraryUploadOnce() override;
    bool libraryIsCurrentProvider() const override;
    void openLibrary() override;
    bool isConfigured() const override { return false; }
    QFuture<bool> uploadCapture(std::shared_ptr<CaptureResult> result) override;
    UploadProvider currentProvider() const override { return UploadProvider::none; }
    void saveProvider(UploadProvider provider) override;
    QFuture<std::optional<QUrl>> uploadAndCopyLink(const QString &file,
                                                   std::optional<QUuid> historyID) override;
    bool hasAccountKey() const override { return false; }
    bool secretStoreReady() const override { return false; }
    QString secretStoreProblem() const override { return {}; }
    QFuture<QString> saveAccountKey(const QString &key) override;
    S3Config loadS3Config() const override { return {}; }
    void saveS3Config(const S3Config &) override {}
    CustomConfig loadCustomConfig() const override { return {}; }
    void saveCustomConfig(const CustomConfig &) override {}
    void storeSecrets() override {}
    UploadSecretState secretState(UploadSecret) const override { return {}; }

private:
    UnavailableNotice m_notice{"uploading"};
};

} // namespace quillo
