// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UploadService.h"

#include <functional>
#include <memory>

namespace quillo {

class CapturePreferences;
class DefaultsStore;
class DesktopLauncher;
class HistoryService;
class Pipeline;
class ScreenToast;

// Builds the uploader over the desktop's keyring and the maker's server; it owns both.
namespace UploadsModule {

struct Needs
{
    DefaultsStore &store;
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
