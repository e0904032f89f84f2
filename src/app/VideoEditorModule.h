// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/VideoEditorService.h"

#include <QString>

#include <functional>

#include <memory>

namespace quillo {

class AudioOutputBackend;
class FileSharing;
class Preferences;
class Scheduler;
class UploadService;

namespace VideoEditorModule {

struct Needs
{
    Preferences &prefs;
    Scheduler &scheduler;
    FileSharing *sharing = nullptr;
    QString mediaFolder; // empty: the default media folder
    std::function<UploadService *()> uploads = {};
    AudioOutputBackend *audio = nullptr; // null: movies play silently
};

std::unique_ptr<VideoEditorService> make(const Needs &needs);

} // namespace VideoEditorModule

} // namespace quillo
