// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowSystem.h"

#include <QBackingStore>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>

namespace quillo::test {

// A window system without a display server: it tells the pointer position the test sets, places windows
// where Qt puts them, and records what our windows asked of it. Input is held by one window at a time,
// as on a real server: a release by any of our windows ends it.
class FakeWindowSystem final : public WindowSystem
{
public:
    struct Request
    {
        QString
            what; // "cover", "take", "release", "omnipresent", "everywhere", "releasePaint", "refillPaint"
        QPointer<QWindow> window;
    };

    std::optional<QPointF> pointer;
    Qt::KeyboardModifiers modifiers; // what keyboardModifiers answers
    bool compositor = false;
    bool windowOpacity = true;                // whether a window's opacity can be set
    InputGrant inputGrant = InputGrant::held; // what takeInput answers
    QList<Request> requests;
    QRegion inputRegion;                           // the last one set
    std::map<Panel, Qt::WindowFlags> panelFlagsOf; // what panelFlags answers (none where absent)

    QWindow *inputHolder() const { return m_holder; }
    int count(const QString &what, const QWindow *window = nullptr) const
    {
        return int(std::count_if(requests.begin(), requests.end(), [&](const Request &request) {
            return request.what == what && (!window || request.window == window);
        }));
    }

    bool compositorActive() const override { return compositor; }
    bool setsWindowOpacity() const override { return windowOpacity; }
    void makeOmnipresent(QWindow &window) override { note(QStringLiteral("omnipresent"), window); }
    void keepOnEveryWorkspace(QWindow &window) override { note(QStringLiteral("everywhere"), window); }
    void setInputRegion(QWindow &, const QRegion &region) override { inputRegion = region; }
    std::optional<QPointF> pointerPosition() const override { return pointer; }
    Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
    Qt::WindowFlags coverFlags() const override { return {}; }
    QRect coverPlace(const QRect &frame) const override { return frame; }
    void coverDisplay(QWindow &window) override { note(QStringLiteral("cover"), window); }
    std::optional<QRect> readyPlace(const QRect &frame) const override
    {
        return QRect(QPoint(-frame.width() - 100, -frame.height() - 100), frame.size());
    }
    Qt::WindowFlags panelFlags(Panel panel) const override
    {
        const auto found = panelFlagsOf.find(panel);
        return found == panelFlagsOf.end() ? Qt::WindowFlags() : found->second;
    }
    void takeInput(QWindow &window, bool, InputAnswer answer) override
    {
        note(QStringLiteral("take"), window);
        if (inputGrant == InputGrant::held)
            m_holder = &window;
        answer(inputGrant);
    }
    void releasePaintMemory(QBackingStore &store) override
    {
        note(QStringLiteral("releasePaint"), *store.window());
    }
    void refillPaintMemory(QBackingStore &store) override
    {
        note(QStringLiteral("refillPaint"), *store.window());
    }
    void releaseInput(QWindow &window) override
    {
        note(QStringLiteral("release"), window);
        m_holder.clear();
    }

private:
    void note(const QString &what, QWindow &window) { requests.append({what, QPointer(&window)}); }

    QPointer<QWindow> m_holder;
};

} // namespace quillo::test
