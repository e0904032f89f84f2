// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/PngDecoder.h"
#include "platform/ScreenGrabBackend.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/StillLayout.h"

#include <QFuture>
#include <QObject>

#include <functional>

namespace quillo {

class OwnPanels;

// Screen grabs through the desktop portal: every grab is one still of the whole desktop, out of which each
// asked display is cut in its own pixels. Our panels are hidden around each still (they cannot be left
// out); the file is read, decoded and cut off the interface thread. Single windows cannot be grabbed.
class WaylandScreenGrabber : public QObject, public ScreenGrabBackend
{
    Q_OBJECT

public:
    using Layout = std::function<StillLayout()>;

    WaylandScreenGrabber(PortalScreenshot &portal, OwnPanels &panels, Layout layout = &StillLayout::ofScreens,
                         QObject *parent = nullptr);

    bool captureAllowed() const override;
    void grabDisplay(const QString &display, const std::optional<QRect> &pixels, const Options &options,
                     Completion done) override;
    void grabDisplays(const QStringList &displays, const Options &options, Completions done) override;
    void grabWindow(WindowHandle window, Completion done) override;
    void setExcludedFromCapture(QWindow &window, bool excluded) override;

private:
    struct Ask
    {
        QString display;
        std::optional<QRect> pixels;
    };
    void still(QList<Ask> asks, const Options &options, Completions done);
    void taken(PortalScreenshot::Answer answer, QList<Ask> asks, QFuture<PngDecoder::Memory> memory,
               Completions done);

    PortalScreenshot &m_portal;
    OwnPanels &m_panels;
    Layout m_layout;
};

} // namespace quillo
