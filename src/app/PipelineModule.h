// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace quillo {

class ApplicationShell;
class BackgroundRenderer;
class Capturer;
class CompositionPainter;
class DisplayCatalog;
class HistoryService;
class Pipeline;
class Preferences;
class RecordingService;
class ScreenGrabBackend;
class ScreenToast;
class SoundEffects;
class UploadService;
class WallpaperProvider;
class WallpaperSource;
class WindowListBackend;

// The capturer and the pipeline every screenshot goes through, with the post-processors' parts. A failed
// save shows on the toast.
struct PipelineModule
{
    struct Needs
    {
        ScreenGrabBackend &screenGrab;
        WindowListBackend &windows; // the session's list, or one that lists none
        Preferences &prefs;
        ApplicationShell &shell;
        HistoryService &history;
        UploadService &uploads;
        RecordingService &recording;
        SoundEffects &sounds;
        ScreenToast &toast;
        const DisplayCatalog &displays;
        WallpaperProvider *wallpaper = nullptr;
        WallpaperSource *wallpaperSource = nullptr;
        QString temporaryFolder;
    };

    std::unique_ptr<Capturer> capturer;
    std::unique_ptr<BackgroundRenderer> pictures;
    std::unique_ptr<CompositionPainter> painter;
    std::unique_ptr<Pipeline> pipeline;

    static PipelineModule make(const Needs &needs);
};

} // namespace quillo
