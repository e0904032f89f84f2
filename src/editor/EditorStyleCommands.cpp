// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorStyleCommands.h"

#include "annotation/EditorDocument.h"
#include "core/EditorPreferences.h"
#include "editor/EditorRootViewHost.h"
#include "editor/EmojiCatalog.h"
#include "platform/ScreenColorSampler.h"
#include "ui/Scheduler.h"

#include <QCoreApplication>

#include <algorithm>

namespace quillo {

namespace {

QString actionName(const char *name)
{
    return QCoreApplication::translate("EditorStyleCommands", name);
}

std::function<bool(Tool)> only(Tool kind)
{
    return [kind](Tool tool) { return tool == kind; };
}

// A lens made square on its larger side around its centre.
void squareLens(Annotation &lens)
{
    const QRectF box = QRectF(lens.start, lens.end).normalized();
    const double side = std::max(box.width(), box.height());
    const QPointF centre = box.center();
    lens.start = centre - QPointF(side / 2, side / 2);
    lens.end = centre + QPointF(side / 2, side / 2);
}

} // namespace

EditorStyleCommands::EditorStyleCommands(EditorRootViewHost &host, EditorPreferences &preferences,
                                         ScreenColorSampler &sampler, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_host(host), m_preferences(preferences), m_sampler(sampler), m_scheduler(scheduler)
{
}

bool EditorStyleCommands::colorApplies(Tool tool)
{
    switch (tool) {
    case Tool::pixelate:
    case Tool::blur:
    case Tool::spotlight:
    case Tool::sticker:
    case Tool::image:
        return false;
    default:
        return true;
    }
}

void EditorStyleCommands::restyle(const QString &name, const std::function<bool(Tool)> &applies,
                                  const std::function<void(Annotation &)> &change, bool restyleText)
{
    if (restyleText)
        m_host.restyleEditingText(change);
    EditorDocument &doc = m_host.document();
    std::optional<Annotation> selected = doc.annotation(doc.selection());
    if (!selected || !applies(selected->tool))
        return;
    change(*selected);
    doc.update(*selected, name);
}

void EditorStyleCommands::setColor(quint32 color)
{
    EditorDocument &doc = m_host.document();
    const bool highlighter = doc.tool() == Tool::highlighter;
    if (highlighter)
        doc.setHighlighterColor(color);
    else
        doc.setInk(color);
    restyle(
        actionName("Color"), colorApplies, [color](Annotation &a) { a.color = color; }, !highlighter);
}

void EditorStyleCommands::setStroke(StrokeSize stroke)
{
    m_host.document().setStroke(stroke);
    restyle(
        actionName("Stroke"), [](Tool) { return true; }, [stroke](Annotation &a) { a.stroke = stroke; },
        true);
}

void EditorStyleCommands::setArrowStyle(ArrowStyle style)
{
    m_host.document().setArrowStyle(style);
    restyle(
        actionName("Arrow Style"), only(Tool::arrow),
        [style](Annotation &a) {
            a.arrowStyle = style;
            if (style == ArrowStyle::curved && !a.control)
                a.control = a.defaultControl();
        },
        false);
}

void EditorStyleCommands::setTextPreset(TextPreset preset)
{
    m_host.document().setTextPreset(preset);
    restyle(
        actionName("Text Style"), only(Tool::text), [preset](Annotation &a) { a.textPreset = preset; }, true);
}

void EditorStyleCommands::setBlurMode(BlurMode mode)
{
    m_host.document().setBlurMode(mode);
    restyle(
        actionName("Blur Mode"), only(Tool::blur), [mode](Annotation &a) { a.blurMode = mode; }, false);
}

void EditorStyleCommands::setMagnifyZoom(double zoom)
{
    m_host.document().setMagnifyZoom(zoom);
    restyle(
        actionName("Zoom"), only(Tool::magnify), [zoom](Annotation &a) { a.zoom = zoom; }, false);
}

void EditorStyleCommands::setLensShape(LensShape shape)
{
    m_host.document().setLensShape(shape);
    restyle(
        actionName("Lens Shape"), only(Tool::magnify),
        [shape](Annotation &a) {
            a.lensShape = shape;
            if (shape == LensShape::circle)
                squareLens(a);
        },
        false);
}

void EditorStyleCommands::setLensCallout(bool on)
{
    EditorDocument &doc = m_host.document();
    doc.setLensCallout(on);
    const QSizeF image = doc.pointSize();
    restyle(
        actionName("Callout"), only(Tool::magnify),
        [on, image](Annotation &a) {
            if (!on) {
                a.control.reset();
                return;
            }
            if (a.control)
                return;
            const QRectF box = QRectF(a.start, a.end).normalized();
            a.control = QPointF(std::clamp(box.center().x() - box.width(), 0.0, image.width()),
                                std::clamp(box.center().y() + box.height(), 0.0, image.height()));
        },
        false);
}

void EditorStyleCommands::setEmoji(const QString &emoji)
{
    m_host.document().setSticker(emoji);
    restyle(
        actionName("Emoji"), only(Tool::sticker), [emoji](Annotation &a) { a.text = emoji; }, false);
}

void EditorStyleCommands::selectTool(Tool tool)
{
    m_host.commitTextEditing();
    if (m_host.crop())
        m_host.cancelCrop();
    m_host.document().setTool(tool);
    m_preferences.setLastTool(enumLabel(tool));
    m_host.focusCanvas();
}

void EditorStyleCommands::startEyedropper()
{
    // A pick started again cancels the earlier one, whose answer must not end the new one.
    const quint64 pick = ++m_pick;
    m_host.setEyedropping(true);
    m_sampler.sample(this, [this, pick](std::optional<quint32> color) {
        if (pick == m_pick)
            eyedropperPicked(color);
    });
}

void EditorStyleCommands::eyedropperPicked(std::optional<quint32> color)
{
    m_host.setEyedropping(false);
    if (!color)
        return;
    setColor(*color);
    m_preferences.setFavoriteInks(addedFavorite(m_preferences.favoriteInks(), *color));
}

QList<quint32> EditorStyleCommands::addedFavorite(QList<quint32> favorites, quint32 color)
{
    if (favorites.contains(color))
        return favorites;
    favorites.append(color);
    while (favorites.size() > maxFavoriteInks)
        favorites.removeFirst();
    return favorites;
}

bool EditorStyleCommands::emojiTextChanged(const QString &text)
{
    const QString character = EmojiCatalog::lastCharacter(text);
    if (character.isEmpty() || !EmojiCatalog::isEmojiCharacter(character)) {
        m_host.focusCanvas();
        return false;
    }
    setEmoji(character);
    if (m_host.document().tool() != Tool::sticker)
        selectTool(Tool::sticker);
    return true;
}

bool EditorStyleCommands::emojiPicked(const QString &character)
{
    if (m_host.insertIntoEditingText(character))
        return true;
    emojiTextChanged(character);
    return false;
}

void EditorStyleCommands::toggleBackgroundPanel()
{
    EditorDocument &doc = m_host.document();
    if (!doc.backgroundPanelOpen() && !doc.state().background.enabled) {
        BackgroundPresetData background = doc.state().background;
        background.enabled = true;
        doc.setBackground(background, actionName("Add Background"));
    }
    doc.setBackgroundPanelOpen(!doc.backgroundPanelOpen());
    // The canvas's room changed: the capped re-fit, not the zoom to fit, which could blow a small shot up.
    m_host.refitLater();
}

} // namespace quillo
