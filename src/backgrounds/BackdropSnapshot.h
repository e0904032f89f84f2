// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "core/BackgroundPresetData.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace quillo {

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
    // Any thread: the shadow CompositionPainter::shadowFor makes, or the same one kept from an earlier
    // capture.
    std::optional<CompositionPainter::Shadow> shadowFor(const CompositionPainter::Scene &scene,
                                                        double pixelsPerPoint);
    // Main thread: the gradients resolve used (those it made among them) and the shadow shadowFor made go
    // into the renderer's cache, as a capture's.
    void keepUsed(BackgroundRenderer *pictures) const;

private:
    bool m_available = false;
    QHash<QString, QImage> m_gradients;
    std::optional<QImage> m_picture;
    QHash<QString, QImage> m_used;
    std::optional<BackgroundRenderer::KeptShadow> m_shadow;
    bool m_shadowMade = false;
};

} // namespace quillo
