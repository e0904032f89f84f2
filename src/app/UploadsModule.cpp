// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UploadsModule.h"

#include "services/ApiClient.h"
#include "services/ApiEndpoint.h"
#include "services/LibraryQuestion.h"
#include "services/Uploader.h"

namespace quillo::UploadsModule {

std::unique_ptr<UploadService> make(const Needs &needs)
{
    auto *api = new ApiClient(ApiEndpoint::current());
    auto uploader = std::make_unique<Uploader>(Uploader::Dependencies{
        .api = *api,
        .accountKey = needs.accountKey,
        .secrets = needs.secrets,
        .store = needs.store,
        .capturePrefs = needs.capturePrefs,
        .toast = needs.toast,
        .history = needs.history,
        .launcher = needs.launcher,
        .pipeline = needs.pipeline,
        .showCloudSettings = needs.showCloudSettings,
        .question = std::make_unique<LibraryQuestionDialog>(),
    });
    // A child goes after the uploader's own members, which hold it by reference.
    api->setParent(uploader.get());
    return uploader;
}

} // namespace quillo::UploadsModule
