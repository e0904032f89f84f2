// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureResult.h"
#include "core/UploadService.h"
#include "support/FakeService.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <memory>

namespace quillo::test {

class FakeUploadService final : public FakeService<UploadService>
{
public:
    using FakeService::FakeService;

    bool hasServer() const override { return server; }
    void askLibraryUploadOnce() override { note(QStringLiteral("library-question")); }
    bool libraryIsCurrentProvider() const override { return false; }
    void openLibrary() override { note(QStringLiteral("library")); }
    bool isConfigured() const override { return configured; }
    QFuture<bool> uploadCapture(std::shared_ptr<CaptureResult> result) override
    {
        uploaded << result;
        if (onUpload)
            onUpload(result);
        return QtFuture::makeReadyFuture(uploadSucceeds);
    }

    UploadProvider currentProvider() const override { return provider; }
    void saveProvider(UploadProvider chosen) override { provider = chosen; }
    QFuture<std::optional<QUrl>> uploadAndCopyLink(const QString &file,
                                                   std::optional<QUuid> historyID) override
    {
        (void)historyID;
        note(QStringLiteral("upload %1").arg(file));
        return QtFuture::makeReadyFuture(std::optional<QUrl>());
    }
    bool hasAccountKey() const override { return !accountKey.isEmpty(); }
    bool secretStoreReady() const override { return true; }
    QString secretStoreProblem() const override { return {}; }
    QFuture<QString> saveAccountKey(const QString &key) override
    {
        accountKey = key.trimmed();
        emit configurationChanged();
        return QtFuture::makeReadyFuture(QString());
    }

    S3Config loadS3Config() const override { return s3; }
    void saveS3Config(const S3Config &config) override { s3 = config; }
    CustomConfig loadCustomConfig() const override { return custom; }
    void saveCustomConfig(const CustomConfig &config) override { custom = config; }
    void storeSecrets() override {}
    UploadSecretState secretState(UploadSecret) const override { return {true, {}}; }

    UploadProvider provider = UploadProvider::none;
    QString accountKey;
    S3Config s3;
    CustomConfig custom;
    bool configured = false;
    bool server = true;
    bool uploadSucceeds = true;
    QList<std::shared_ptr<CaptureResult>> uploaded;
    // Runs inside each upload, before it answers.
    std::function<void(const std::shared_ptr<CaptureResult> &)> onUpload;
};

} // namespace quillo::test
