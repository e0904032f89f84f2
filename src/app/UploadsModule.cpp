// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UploadsModule.h"

#include "platform/linux/KeychainSecretStore.h"
#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/ApiEndpoint.h"
#include "services/LibraryQuestion.h"
#include "services/Uploader.h"

namespace quillo::UploadsModule {

std::unique_ptr<UploadService> make(const Needs &needs)
{
    auto *secrets = new KeychainSecretStore;
    auto *api = new ApiClient(ApiEndpoint::current());
    auto *accountKey = new AccountKeyStore(*secrets);
    auto uploader = std::make_unique<Uploader>(Uploader::Dependencies{
        .api = *api,
        .accountKey = *accountKey,
        .secrets = *secrets,
        .store = needs.store,
        .capturePrefs = needs.capturePrefs,
        .toast = needs.toast,
        .history = needs.history,
        .launcher = needs.launcher,
        .pipeline = needs.pipeline,
        .showCloudSettings = needs.showCloudSettings,
        .question = std::make_unique<LibraryQuestionDialog>(),
    });
    // Children go after the uploader's own members, which hold them by reference.
    for (QObject *part :
         {static_cast<QObject *>(secrets), static_cast<QObject *>(api), static_cast<QObject *>(accountKey)})
        part->setParent(uploader.get());
    return uploader;
}

} // namespace quillo::UploadsModule
