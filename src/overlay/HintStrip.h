// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/OverlayIntent.h"
#include "overlay/OverlayModel.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillo {

// The prompt at the bottom of the display under the pointer: what to do now and the keys that apply
// (each a KeyCap, lit while held); with touch input a shorter prompt and a Cancel button. Built anew
// whenever what it shows changes.
class HintStrip : public QWidget
{
    Q_OBJECT
public:
    struct Fields
    {
        OverlayModel::Mode mode = OverlayModel::Mode::area;
        OverlayIntent intent;
        bool touch = false;
        std::function<void()> cancel;
        bool shadow = true; // a window capture would keep the window's shadow
        Qt::KeyboardModifiers held;
        int picked = 0;            // picked windows in window mode, else 0
        bool windowPicking = true; // windows can be picked: Space offers window mode
        std::function<void()> capturePicked;
    };
    using Hint = QPair<QString, QString>; // key, text

    explicit HintStrip(Fields fields, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }

    static std::optional<QString> intentPrompt(const Fields &fields);
    static QString headline(const Fields &fields);
    static QString touchPrompt(const Fields &fields);
    static QList<Hint> hints(const Fields &fields);
    static bool isPressed(const Fields &fields, const QString &key);
    // The modifier a key cap stands for, none for other keys.
    static std::optional<Qt::KeyboardModifier> modifierForKey(const QString &key);
    static QString captureButtonText(int picked);

private:
    void buildDesktop();
    void buildTouch();

    Fields m_fields;
};

} // namespace quillo
