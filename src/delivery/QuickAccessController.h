// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/KeptCapture.h"
#include "core/Error.h"
#include "core/KeptPictureBudget.h"
#include "core/PreferenceTypes.h"
#include "core/QuickAccessService.h"
#include "delivery/CardFlight.h"
#include "platform/PlatformCapabilities.h"
#include "ui/HUDWindow.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>

class QScreen;

namespace quillo {

class DisplayCatalog;

class CapturePreferences;
class CaptureResult;
class EditorService;

class PinService;
class Pipeline;
class QuickAccessPreferences;
class Scheduler;
class ThumbnailCard;
class ThumbnailModel;
class UploadService;
class WindowSystem;

// The stack of Quick Access cards: one card per capture in a corner of the screen, its actions, one shared
// countdown to the default action, and the last ten closed captures to bring back. Cards never take the
// keyboard focus unless clicked. Main thread only.
class QuickAccessController final : public QuickAccessService
{
    Q_OBJECT

public:
    struct Dependencies
    {
        QuickAccessPreferences &preferences;
        CapturePreferences &capturePreferences;
        Pipeline &pipeline;
        EditorService &editor;
        UploadService &uploads;
        PinService &pins;
        // The countdown's timer and clock (milliseconds); tests pass a manual one.
        Scheduler &scheduler;
        WindowSystem &windowSystem; // places the cards and bars
        std::function<qint64()> clock;
        PlatformCapabilities capabilities;
        // Cards follow the display the user is at (a setting).
        const DisplayCatalog &displays;
        // Bytes the cards' pictures and the spare canvas may hold before pictures and originals are packed.
        qsizetype pictureBudget = KeptPictureBudget::defaultBytes;
    };

    static constexpr int recentlyClosedLimit = 10;
    static constexpr qint64 tickInterval = 100;
    static constexpr qint64 badgeDuration = 1180;

    explicit QuickAccessController(Dependencies dependencies, QObject *parent = nullptr);
    ~QuickAccessController() override;

    bool isAvailable() const override { return true; }
    void show(std::shared_ptr<CaptureResult> result) override;
    bool hasRecentlyClosed() const override { return !m_recentlyClosed.empty(); }
    void restoreLastClosed() override;
    bool hasCards() const override { return !m_cards.isEmpty(); }

    // The cards oldest first, and their panels in the same order.
    QList<ThumbnailModel *> cards() const;
    HUDWindow *panel(const ThumbnailModel *model) const;
    HUDWindow *selectionBar() const { return m_selectionBar; }
    // The closed captures kept to bring back, oldest first (KeptCapture: a live one, or its files).
    QList<QUuid> recentlyClosedIDs() const;
    bool isTicking() const { return m_ticking; }

    // inPlace: fades where it stands (the card became something else); else slides out toward the edge.
    void dismiss(ThumbnailModel *model, bool inPlace);
    void dismissAll();
    void swipeEnded(double offset, ThumbnailModel *model);
    void relayout();
    // Moves the first count cards to their places in the stack on screen; answers every card's frame.
    QList<QRectF> placeCards(const QScreen &screen, qsizetype count);
    QList<QRectF> layoutFrames(const QRectF &visible) const;
    std::optional<QRectF> cardRect(const ThumbnailModel *model) const;
    QAPosition position() const;

    // Card actions.
    void copyCards(const QList<ThumbnailModel *> &models);
    void saveCards(const QList<ThumbnailModel *> &models);
    void annotate(ThumbnailModel *model);
    void pin(ThumbnailModel *model);
    void upload(ThumbnailModel *model);
    void deleteCard(ThumbnailModel *model);
    void select(ThumbnailModel *model, bool extend);
    void selectAll();
    void updateSelectionBar();
    void copySelected();
    void saveSelected();
    void dismissSelected();

    // What a card can offer now.
    bool canAnnotate() const;
    bool canUpload() const;
    bool canPin() const;
    qint64 now() const { return m_deps.clock(); }
    FileFormat fileFormat() const;
    // The file a drag hands over: the movie, the saved file or a temporary one written now.
    QFuture<std::optional<QUrl>> dragFile(ThumbnailModel *model);
    bool closesAfterDrag() const;

    // One pass of the countdown (also run by its timer).
    void tickCards();

signals:
    // A recording's movie should open in the video editor (the shell opens and registers the window).
    void videoEditorRequested(const QUrl &movie);

private:
    struct Card
    {
        ThumbnailModel *model;
        HUDWindow *panel;
        ThumbnailCard *view;
    };

    void showCard(const std::shared_ptr<CaptureResult> &result, bool mayFly);
    QSize thumbnailPixels(const CaptureResult &result, qreal pixelRatio) const;
    void releaseGrabMemory(const std::shared_ptr<CaptureResult> &result);
    // Past the kept pictures' budget, the oldest cards but the newest give their pictures' pixels back (their
    // saved PNG's bytes stay), then the oldest cards' originals are packed into their PNG on a worker.
    void keepWithinBudget();
    void packOriginal(const std::shared_ptr<CaptureResult> &result);
    // Runs act once the card's capture has its picture's pixels back (decoded on a worker when packed); they
    // stay pixels until the future act answers has finished.
    void whenWhole(ThumbnailModel *model, const std::function<QFuture<void>()> &act);
    void copyWhole(const std::shared_ptr<CaptureResult> &result);
    bool flyIn(const std::shared_ptr<CaptureResult> &result, const QRectF &cardRect, ThumbnailModel *model);
    void revealCard(ThumbnailModel *model);
    void slideIn(HUDWindow *panel, const QRectF &target);
    QScreen *targetScreen() const;
    QList<Card>::iterator find(const ThumbnailModel *model);
    QList<ThumbnailModel *> selectedCards() const;
    void startTicking();
    void scheduleTick();
    void runAutoAction(ThumbnailModel *model);
    void finishAutoAction(ThumbnailModel *model, bool failed);
    void confirm(ThumbnailModel *model, const QString &badge);
    void saveNext(QList<QPointer<ThumbnailModel>> queue);
    void pushRecentlyClosed(const std::shared_ptr<CaptureResult> &result);
    void showRestored();

    Dependencies m_deps;
    QList<Card> m_cards;
    // Captures whose originals are being packed.
    QSet<QUuid> m_packing;
    // Captures whose pictures actions are reading, and how many actions.
    QHash<QUuid, int> m_inUse;
    // Captures whose originals are being copied out of the grab's memory.
    QSet<QUuid> m_grabCopies;
    std::deque<std::unique_ptr<KeptCapture>> m_recentlyClosed;
    // Restores under way, in the order asked: each card shows once those before it have.
    struct Restore
    {
        std::unique_ptr<KeptCapture> closed;
        QFuture<Result<std::shared_ptr<CaptureResult>>> capture;
    };
    std::deque<Restore> m_restoring;
    QPointer<HUDWindow> m_selectionBar;
    QPointer<QScreen> m_screen;
    bool m_ticking = false;
    CardFlight m_flight;
};

} // namespace quillo
