// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/PinController.h"

#include "capture/DisplayCatalog.h"
#include "core/HistoryService.h"
#include "core/Logging.h"
#include "core/QuickAccessPreferences.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace quillo {

PinController::PinController(PinnedWindow::Dependencies pinDependencies, HistoryService &history,
                             const DisplayCatalog &displays, QObject *parent)
    : PinService(parent), m_pinDependencies(pinDependencies), m_history(history), m_displays(displays)
{
    clearStaleMarks();
    connect(&m_history, &Service::availabilityChanged, this, &PinController::clearStaleMarks);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &PinController::releaseMarks);
    const auto restyle = [this] {
        for (PinnedWindow *pin : std::as_const(m_pins))
            pin->applyStyle();
    };
    QuickAccessPreferences &preferences = m_pinDependencies.preferences;
    connect(&preferences, &QuickAccessPreferences::pinRoundedChanged, this, restyle);
    connect(&preferences, &QuickAccessPreferences::pinShadowChanged, this, restyle);
    connect(&preferences, &QuickAccessPreferences::pinBorderChanged, this, restyle);
}

PinController::~PinController()
{
    qDeleteAll(m_pins);
}

void PinController::openPin(const QImage &image, std::optional<QRectF> screenRect, double scale,
                            std::optional<QUuid> historyID)
{
    if (image.isNull())
        return;
    QScreen *screen = nullptr;
    if (const std::optional<DisplayInfo> display = m_displays.displayUnderPointer();
        display && display->screen)
        screen = display->screen;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen there is nothing to place a pin on.
    if (!screen) {
        qCWarning(lcDelivery) << "Quillo: no screen to pin the image on";
        return;
    }
    add(new PinnedWindow(m_pinDependencies, image, screenRect, scale, screen->availableGeometry()),
        historyID);
}

void PinController::add(PinnedWindow *window, std::optional<QUuid> historyID)
{
    window->setHistoryID(historyID);
    QPointer<PinController> self = this;
    window->setOnClose([self](PinnedWindow *closed) {
        if (self)
            self->pinDidClose(closed);
        closed->deleteLater();
    });
    const bool had = hasOpenPins();
    m_pins.append(window);
    if (historyID && m_history.isAvailable())
        m_history.setPinned(*historyID, true);
    if (!had)
        emit openPinsChanged();
}

void PinController::pinDidClose(PinnedWindow *window)
{
    m_pins.removeAll(window);
    if (m_pins.isEmpty())
        emit openPinsChanged();
    const std::optional<QUuid> historyID = window->historyID();
    if (!historyID)
        return;
    for (PinnedWindow *pin : std::as_const(m_pins)) {
        if (pin->historyID() == historyID)
            return;
    }
    if (m_history.isAvailable())
        m_history.setPinned(*historyID, false);
}

void PinController::closePins(const QUuid &historyID)
{
    for (PinnedWindow *pin : QList<PinnedWindow *>(m_pins)) {
        if (pin->historyID() == historyID)
            pin->closePin();
    }
}

void PinController::clearStaleMarks()
{
    if (!m_history.isAvailable())
        return;
    for (const QUuid &id : m_history.pinnedItems()) {
        const bool shown = std::any_of(m_pins.cbegin(), m_pins.cend(),
                                       [&id](const PinnedWindow *pin) { return pin->historyID() == id; });
        if (!shown)
            m_history.setPinned(id, false);
    }
}

void PinController::releaseMarks()
{
    if (!m_history.isAvailable())
        return;
    for (const QUuid &id : m_history.pinnedItems())
        m_history.setPinned(id, false);
}

} // namespace quillo
