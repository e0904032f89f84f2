// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace quillo {

class EditorDocument;
class EditorPreferences;
class EditorRootViewHost;
class Scheduler;
class ScreenColorSampler;

// The editor's style and tool commands. A restyle sets the document's default for the next annotation and,
// when the selected annotation is of a kind the style applies to, restyles it as one undo step; some also
// restyle the text being typed in place. Also the tool switch, the screen eyedropper with its favourite
// inks, sticker picks and the background button. Main thread only.
class EditorStyleCommands : public QObject
{
    Q_OBJECT

public:
    // The most colours the favourites keep; the oldest goes first.
    static constexpr int maxFavoriteInks = 6;

    EditorStyleCommands(EditorRootViewHost &host, EditorPreferences &preferences, ScreenColorSampler &sampler,
                        Scheduler &scheduler, QObject *parent = nullptr);

    void setColor(quint32 color);
    void setStroke(StrokeSize stroke);
    void setArrowStyle(ArrowStyle style);
    void setTextPreset(TextPreset preset);
    void setBlurMode(BlurMode mode);
    void setMagnifyZoom(double zoom);
    void setLensShape(LensShape shape);
    void setLensCallout(bool on);
    void setEmoji(const QString &emoji);

    void selectTool(Tool tool);
    void startEyedropper();
    // The sampler's answer; none when the user cancelled.
    void eyedropperPicked(std::optional<quint32> color);
    // Text typed or picked for a sticker: its last character becomes the sticker (and the sticker tool the
    // current one) when it is an emoji. Answers whether it was taken; otherwise the canvas gets the focus.
    bool emojiTextChanged(const QString &text);
    // A pick from the emoji and symbol picker: typed into the text annotation being edited in place, or
    // else taken as sticker text. Answers whether it went into the text.
    bool emojiPicked(const QString &character);
    // Opens the background panel, first switching a background on when the document has none; or closes it.
    void toggleBackgroundPanel();

    // favorites after a pick of color: unchanged when it is there, else with color appended and the oldest
    // dropped beyond maxFavoriteInks.
    static QList<quint32> addedFavorite(QList<quint32> favorites, quint32 color);
    // Whether a style command changes a selected annotation of tool.
    static bool colorApplies(Tool tool);

private:
    // The restyle steps after the document default is set: the inline text (when restyleText) and then the
    // selection when applies holds for its tool.
    void restyle(const QString &actionName, const std::function<bool(Tool)> &applies,
                 const std::function<void(Annotation &)> &change, bool restyleText);

    EditorRootViewHost &m_host;
    EditorPreferences &m_preferences;
    ScreenColorSampler &m_sampler;
    Scheduler &m_scheduler;
    // Counts the eyedropper's picks; only the latest one's answer counts.
    quint64 m_pick = 0;
};

} // namespace quillo
