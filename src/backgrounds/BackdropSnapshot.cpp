// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackdropSnapshot.h"

#include "backgrounds/BackgroundRenderer.h"

namespace quillo {

BackdropSnapshot BackdropSnapshot::take(BackgroundRenderer *pictures, const BackgroundPresetData &recipe,
                                        std::optional<quint32> displayId)
{
    BackdropSnapshot snapshot;
    if (!pictures)
        return snapshot;
    snapshot.m_available = true;
    snapshot.m_shadow = pictures->keptShadow();
    if (recipe.source == BackgroundPresetData::Source::gradient)
        snapshot.m_gradients = pictures->gradientPictures();
    else if (recipe.source == BackgroundPresetData::Source::image)
        snapshot.m_picture = pictures->backgroundImage(recipe, displayId);
    return snapshot;
}

void BackdropSnapshot::resolve(CompositionPainter::Scene &scene)
{
    if (!scene.layout.enabled)
        return;
    scene.backdrop = QImage();
    if (!m_available)
        return;
    switch (scene.recipe.source) {
    case BackgroundPresetData::Source::gradient: {
        const QString key = BackgroundRenderer::gradientKey(scene.gradientIndex, scene.layout.canvas);
        if (const auto found = m_gradients.constFind(key); found != m_gradients.cend()) {
            scene.backdrop = *found;
            m_used.insert(key, *found);
            return;
        }
        const QImage made = BackgroundRenderer::renderGradient(scene.gradientIndex, scene.layout.canvas);
        m_gradients.insert(key, made);
        m_used.insert(key, made);
        scene.backdrop = made;
        return;
    }
    case BackgroundPresetData::Source::image:
        scene.backdrop = m_picture.value_or(QImage());
        return;
    case BackgroundPresetData::Source::color:
    case BackgroundPresetData::Source::none:
        return;
    }
}

std::optional<CompositionPainter::Shadow> BackdropSnapshot::shadowFor(const CompositionPainter::Scene &scene,
                                                                      double pixelsPerPoint)
{
    const std::optional<QString> key = CompositionPainter::shadowKey(scene, pixelsPerPoint);
    if (key && m_shadow && m_shadow->key == *key)
        return m_shadow->shadow;
    std::optional<CompositionPainter::Shadow> made = CompositionPainter::shadowFor(scene, pixelsPerPoint);
    if (key && made && !made->soft.isNull()) {
        m_shadow = BackgroundRenderer::KeptShadow{*key, *made};
        m_shadowMade = true;
    }
    return made;
}

void BackdropSnapshot::keepUsed(BackgroundRenderer *pictures) const
{
    if (!pictures)
        return;
    if (m_shadowMade)
        pictures->keepShadow(*m_shadow);
    for (auto used = m_used.cbegin(); used != m_used.cend(); ++used)
        pictures->keepGradient(used.key(), used.value());
}

} // namespace quillo
