// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/KeystrokeHUD.h"

#include "core/AsyncTask.h"
#include "platform/WindowSystem.h"
#include "recording/KeystrokeHUDView.h"
#include "recording/KeystrokePill.h"
#include "recording/OverlayCompositor.h"
#include "ui/HUDWindow.h"

#include <QWindow>

namespace quillo {

KeystrokeHUD::KeystrokeHUD(OverlayCompositor &compositor, const QRectF &region, double scale,
                           WindowSystem *windowSystem, std::function<double()> clock, QObject *parent)
    : QObject(parent), m_compositor(compositor), m_region(region), m_scale(scale), m_clock(std::move(clock))
{
    m_fade.setSingleShot(true);
    m_fade.setInterval(visibleMilliseconds);
    connect(&m_fade, &QTimer::timeout, this, [this] { setVisible(false); });
    prepareFonts();
    if (!windowSystem)
        return;
    const QRect strip =
        QRectF(region.left(), region.bottom() - panelHeight, region.width(), panelHeight).toAlignedRect();
    m_window = new HUDWindow(strip, HUDWindow::status, *windowSystem);
    m_window->setIgnoresMouseEvents(true);
    m_view = new KeystrokeHUDView;
    m_window->setContentWidget(m_view);
    // Its native window now rather than on the first key (making one takes longer than a frame), marked to
    // be left out of the recording before it first maps, so no frame catches it unmarked.
    (void)m_window->winId();
    if (QWindow *handle = m_window->windowHandle())
        windowSystem->makeOmnipresent(*handle);
    // Shown now, cut to nothing: a key then only reshapes it (a first show waits for the window system
    // for longer than a frame). Cut to nothing, it costs the recording's frames nothing either.
    m_window->setCutAway(true);
    m_window->orderFront();
}

KeystrokeHUD::~KeystrokeHUD()
{
    close();
    delete m_window;
}

// The first pill would wait tens of milliseconds for the font database, the font and its fallbacks to load.
// A sample pill drawn on a worker loads what all threads share. The glyphs drawn are cached per thread, so
// the sample is then drawn here too, once, while the recording starts: the first key's pill (drawn on this
// thread for the movie and the panel) finds its glyphs ready.
void KeystrokeHUD::prepareFonts()
{
    const double scale = m_scale;
    whenFinished(
        runOnWorker([scale] { return !KeystrokePill::render(KeystrokePill::sample(), scale).isNull(); }),
        this, [scale](const auto &) { (void)KeystrokePill::render(KeystrokePill::sample(), scale); });
}

void KeystrokeHUD::type(const QString &text, bool typed)
{
    const double now = m_clock();
    QString next = text;
    if (typed && m_lastTyped > 0 && now - m_lastTyped < runSeconds && !m_text.isEmpty()) {
        const QList<uint> characters = (m_text + text).toUcs4();
        const auto *codes = reinterpret_cast<const char32_t *>(characters.constData());
        next = characters.size() > longestRun
                   ? QStringLiteral("…") +
                         QString::fromUcs4(codes + characters.size() - (longestRun - 1), longestRun - 1)
                   : m_text + text;
    }
    m_lastTyped = typed ? now : 0;
    if (m_text != next) {
        m_text = next;
        emit textChanged();
    }
    show(now);
}

void KeystrokeHUD::show(double now)
{
    // One picture a key, not one a frame; without one the movie shows no pill for this key. The movie's
    // first: showing the panel is window-system work that may take longer than a frame.
    m_compositor.setPill(KeystrokePill::render(m_text, m_scale), now);
    m_fade.start();
    if (m_visible)
        updatePanel();
    else
        setVisible(true);
}

void KeystrokeHUD::hideNow()
{
    m_fade.stop();
    setVisible(false);
    m_compositor.clearPill();
}

void KeystrokeHUD::close()
{
    m_fade.stop();
    if (m_window)
        m_window->orderOut();
    m_compositor.clearPill();
}

void KeystrokeHUD::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    updatePanel();
    emit visibleChanged();
}

// Without a compositor the panel is cut to the pill, so nothing opaque covers the rest of the strip.
void KeystrokeHUD::updatePanel()
{
    if (!m_window)
        return;
    if (!m_visible) {
        // Taken off the screen: with the server compositing our windows (as during a recording), cutting
        // it away left its last picture on the screen. Then shown again cut to nothing, while nothing waits
        // for it, so that the next key only reshapes it.
        m_window->orderOut();
        m_window->setCutAway(true);
        m_window->orderFront();
        return;
    }
    m_view->setText(m_text);
    m_view->resize(m_window->size());
    const QRect pill = m_view->pillRect();
    m_window->setOpaqueShape(pill, pill.height() / 2.0);
    m_window->setCutAway(false);
    m_window->orderFront();
}

} // namespace quillo
