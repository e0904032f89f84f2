// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EditorModule.h"

#include "backgrounds/TrimCache.h"
#include "capture/ClipboardWriter.h"
#include "editor/EditorManager.h"
#include "editor/EditorWindowSheets.h"
#include "editor/FrozenScreenColorSampler.h"
#include "editor/UnavailableScreenColorSampler.h"

namespace quillo::EditorModule {

std::unique_ptr<EditorManager> make(const Needs &needs, Parts &parts)
{
    parts.trims = std::make_unique<TrimCache>();
    parts.clipboard = std::make_unique<ClipboardWriter>();
    parts.clipboard->keepImagesInFiles(&ClipboardWriter::imageFolder);
    parts.dialogs = std::make_unique<EditorWindowSheets>();
    if (needs.screenGrab)
        parts.sampler = std::make_unique<FrozenScreenColorSampler>(*needs.screenGrab, needs.windows);
    else
        parts.sampler = std::make_unique<UnavailableScreenColorSampler>();
    const EditorWindowServices services{.prefs = needs.prefs,
                                        .scheduler = needs.scheduler,
                                        .pictures = needs.pictures,
                                        .trims = *parts.trims,
                                        .pipeline = needs.pipeline,
                                        .clipboard = *parts.clipboard,
                                        .uploads = needs.uploads,
                                        .history = needs.history,
                                        .text = needs.text,
                                        .askClaude = needs.askClaude,
                                        .dialogs = *parts.dialogs,
                                        .sampler = *parts.sampler,
                                        .shell = needs.shell,
                                        .displays = needs.displays,
                                        .touch = needs.touch,
                                        .windows = needs.windows,
                                        .sharing = needs.sharing,
                                        .pins = nullptr};
    return std::make_unique<EditorManager>(services);
}

} // namespace quillo::EditorModule
