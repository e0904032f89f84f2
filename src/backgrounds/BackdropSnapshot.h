// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/CompositionPainter.h"
#include "core/BackgroundPresetData.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace quillo {

class BackgroundRenderer;

// The backdrop pictures one recipe may need, copied from the renderer's caches on the main thread, so that a
// worker can resolve a scene whose gradient preset and canvas only its own analysis finds. A gradient the
// renderer has not made yet is made by the worker and handed back to the cache afterwards.
class BackdropSnapshot
{
public:
    // Main thread. pictures may be null (scenes then resolve to a missing picture).
    static BackdropSnapshot take(BackgroundRenderer *pictures, const BackgroundPresetData &recipe,
                                 std::optional<quint32> displayId);

    // Any thread: sets the scene's backdrop to what CompositionPainter::resolveBackdrop would fetch.
    void resolve(CompositionPainter::Scene &scene);
    // Main thread: the gradients resolve used (those it made among them) go into the renderer's cache, as
    // a capture's.
    void keepUsed(BackgroundRenderer *pictures) const;

private:
    bool m_available = false;
    QHash<QString, QImage> m_gradients;
    std::optional<QImage> m_picture;
    QHash<QString, QImage> m_used;
};

} // namespace quillo
