// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UploadService.h"

#include <functional>
#include <memory>

namespace quillo {

class AccountKeyStore;
class CapturePreferences;
class DefaultsStore;
class DesktopLauncher;
class HistoryService;
class Pipeline;
class ScreenToast;
class SecretStore;

// Builds the uploader over the maker's server (which it owns), the desktop's keyring and the account key
// store it shares with Ask Claude.
namespace UploadsModule {

struct Needs
{
    DefaultsStore &store;
    SecretStore &secrets;
    AccountKeyStore &accountKey;
    CapturePreferences &capturePrefs;
    ScreenToast &toast;
    HistoryService &history;
    DesktopLauncher &launcher;
    // The pipeline is made after the uploader (it uploads through it); asked at each upload.
    std::function<Pipeline *()> pipeline;
    std::function<void()> showCloudSettings;
};

std::unique_ptr<UploadService> make(const Needs &needs);

} // namespace UploadsModule

} // namespace quillo
