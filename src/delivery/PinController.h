// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PinService.h"
#include "delivery/PinnedWindow.h"

#include <QList>

namespace quillo {

class DisplayCatalog;

class HistoryService;

// The open pins, and the history items they keep marked pinned: an item is marked while at least one pin of
// it is open. Pins do not outlive the process, so marks of pins that are gone are cleared when the
// controller starts (once the history is there) and when the application quits. Main thread only.
class PinController final : public PinService
{
    Q_OBJECT

public:
    // displays: a new pin opens on the display the user is at; it must outlive the controller.
    PinController(PinnedWindow::Dependencies pinDependencies, HistoryService &history,
                  const DisplayCatalog &displays, QObject *parent = nullptr);
    ~PinController() override;

    bool isAvailable() const override { return true; }
    void openPin(const QImage &image, std::optional<QRectF> screenRect, double scale,
                 std::optional<QUuid> historyID) override;
    bool hasOpenPins() const override { return !m_pins.isEmpty(); }
    void closePins(const QUuid &historyID) override;

    // Registers a pin made elsewhere: it is dropped again when it has closed.
    void add(PinnedWindow *window, std::optional<QUuid> historyID);
    const QList<PinnedWindow *> &pins() const { return m_pins; }

    // Clears the pinned mark of every history item no open pin shows.
    void clearStaleMarks();
    // Quitting: the open pins go with the process, so none of their marks stays.
    void releaseMarks();

private:
    void pinDidClose(PinnedWindow *window);

    PinnedWindow::Dependencies m_pinDependencies;
    HistoryService &m_history;
    const DisplayCatalog &m_displays;
    QList<PinnedWindow *> m_pins;
};

} // namespace quillo
