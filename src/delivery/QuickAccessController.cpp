// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/QuickAccessController.h"

#include "capture/DisplayCatalog.h"
#include "capture/Pipeline.h"
#include "core/AsyncTask.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/EditorService.h"
#include "core/Logging.h"
#include "core/PinService.h"
#include "core/QuickAccessPreferences.h"
#include "core/UploadService.h"
#include "delivery/QuickAccessLayout.h"
#include "delivery/SelectionBar.h"
#include "delivery/ThumbnailCard.h"
#include "delivery/ThumbnailModel.h"
#include "imaging/ImageOps.h"
#include "imaging/PngEncoder.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/Scheduler.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quillo {

namespace {

qint64 intervalMs(QAInterval interval)
{
    switch (interval) {
    case QAInterval::s3:
        return 3000;
    case QAInterval::s5:
        return 5000;
    case QAInterval::s10:
        return 10000;
    case QAInterval::s30:
        return 30000;
    }
    return 5000;
}

QRect outward(const QRectF &rect)
{
    return rect.toAlignedRect();
}

// Without a trash folder Qt may still report success, having moved the file into a folder relative to the
// working directory; that is no trash, so the file goes back where it was.
bool moveToTrash(const QString &path)
{
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return false;
    if (QDir::isAbsolutePath(trashed))
        return true;
    QFile::rename(trashed, path);
    return false;
}

// Where a capture's flight to its card starts (global), if it flies at all.
std::optional<QRect> flightStart(const CaptureResult &result, bool placeOwnWindows)
{
    const std::optional<QRectF> from = result.screenRect();
    if (!from || ReduceMotion::isOn() || !placeOwnWindows || from->width() <= 8 || from->height() <= 8)
        return std::nullopt;
    return outward(*from);
}

} // namespace

QuickAccessController::QuickAccessController(Dependencies dependencies, QObject *parent)
    : QuickAccessService(parent), m_deps(std::move(dependencies)), m_flight(m_deps.windowSystem)
{
    // The flight's window is made once the agent is up, not when the first capture waits for it.
    if (m_deps.capabilities.placeOwnWindows)
        QMetaObject::invokeMethod(
            &m_flight,
            [this] {
                if (QScreen *screen = targetScreen())
                    m_flight.prepare(screen->geometry());
            },
            Qt::QueuedConnection);
    // While a capture that will fly to its card is processed, the flight's window gets its memory back.
    connect(&m_deps.pipeline, &Pipeline::runStarted, this,
            [this](const std::shared_ptr<CaptureResult> &result) {
                if (result && m_deps.capturePreferences.afterShowQuickAccess() &&
                    flightStart(*result, m_deps.capabilities.placeOwnWindows))
                    m_flight.expectFlight();
            });
    const auto refreshActions = [this] {
        for (const Card &card : std::as_const(m_cards))
            card.view->refreshActions();
    };
    connect(&m_deps.editor, &Service::availabilityChanged, this, refreshActions);
    connect(&m_deps.uploads, &Service::availabilityChanged, this, refreshActions);
    // A key saved or a provider chosen while cards are open offers their upload at once.
    connect(&m_deps.uploads, &UploadService::configurationChanged, this, refreshActions);
}

QuickAccessController::~QuickAccessController()
{
    for (const Card &card : std::as_const(m_cards))
        delete card.panel;
    delete m_selectionBar;
}

QList<ThumbnailModel *> QuickAccessController::cards() const
{
    QList<ThumbnailModel *> models;
    for (const Card &card : m_cards)
        models << card.model;
    return models;
}

HUDWindow *QuickAccessController::panel(const ThumbnailModel *model) const
{
    for (const Card &card : m_cards) {
        if (card.model == model)
            return card.panel;
    }
    return nullptr;
}

QList<QuickAccessController::Card>::iterator QuickAccessController::find(const ThumbnailModel *model)
{
    return std::find_if(m_cards.begin(), m_cards.end(),
                        [model](const Card &card) { return card.model == model; });
}

QAPosition QuickAccessController::position() const
{
    return m_deps.preferences.qaPosition();
}

void QuickAccessController::show(std::shared_ptr<CaptureResult> result)
{
    if (result)
        showCard(result, true);
}

QScreen *QuickAccessController::targetScreen() const
{
    if (m_deps.preferences.qaFollowActiveDisplay() && m_deps.capabilities.pointerPosition) {
        if (const std::optional<DisplayInfo> display = m_deps.displays.displayUnderPointer();
            display && display->screen)
            return display->screen;
    }
    if (QScreen *primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

QSize QuickAccessController::thumbnailPixels(const CaptureResult &result, qreal pixelRatio) const
{
    // The card shows the picture filling it, cut to its shape.
    const QSizeF card =
        QuickAccessLayout::cardSize(result.imageSize(), result.scale(), m_deps.preferences.qaSize());
    return (QSizeF(result.imageSize()).scaled(card, Qt::KeepAspectRatioByExpanding) * pixelRatio).toSize();
}

void QuickAccessController::releaseGrabMemory(const std::shared_ptr<CaptureResult> &result)
{
    // A screen grab's picture lies in shared memory the grabber lends and gets back once the picture is
    // gone. A card keeps its capture for seconds; meanwhile the next shortcut's grab would have to make
    // and fault in a new segment (tens of milliseconds). So the card keeps a copy, made on a worker.
    // A packed original (a tall capture's) lent nothing; reading it would decode it here.
    if (result->packedOriginal())
        return;
    const std::optional<QImage> original = result->original();
    const std::optional<QRectF> onScreen = result->screenRect();
    if (!original || original->isNull() || !onScreen ||
        original->size() != (onScreen->size() * result->scale()).toSize())
        return;
    const qint64 key = original->cacheKey();
    const std::weak_ptr<CaptureResult> capture = result;
    // Packed meanwhile, the original would be encoded from the grab's memory and then kept apart from it.
    m_grabCopies.insert(result->id());
    thenOn(runOnWorker([picture = *original] { return picture.copy(); }), this,
           [this, capture, key, id = result->id()](const Result<QImage> &copy) {
               m_grabCopies.remove(id);
               if (const std::shared_ptr<CaptureResult> kept = capture.lock(); kept && copy)
                   kept->replacePixels(key, *copy);
               keepWithinBudget();
           });
}

void QuickAccessController::keepWithinBudget()
{
    QList<KeptPictureBudget::Holding> held;
    for (const Card &card : m_cards) {
        KeptPictureBudget::Holding holding = KeptPictureBudget::holding(*card.model->result());
        // One being packed already counts as packed.
        const QUuid id = card.model->result()->id();
        if (m_packing.contains(id))
            holding = {holding.bytes - holding.packable, 0, holding.imagePackable};
        else if (m_grabCopies.contains(id))
            holding.packable = 0;
        // A picture an action is reading stays pixels until the action is done.
        if (m_inUse.contains(id))
            holding.imagePackable = 0;
        held << holding;
    }
    const KeptPictureBudget::Packing packing =
        KeptPictureBudget::toPack(held, KeptPictureBudget::spareBytes(), m_deps.pictureBudget);
    for (int index : packing.images)
        m_cards[index].model->result()->packImage();
    for (int index : packing.originals)
        packOriginal(m_cards[index].model->result());
}

void QuickAccessController::whenWhole(ThumbnailModel *model, const std::function<QFuture<void>()> &act)
{
    const std::shared_ptr<CaptureResult> result = model->result();
    const QUuid id = result->id();
    ++m_inUse[id];
    const auto done = [this, id] {
        if (--m_inUse[id] <= 0)
            m_inUse.remove(id);
    };
    // Pixels in place: the action runs now, as the user asked.
    if (!result->packedImage())
        return whenFinished(act(), this, [done](const QFuture<void> &) { done(); });
    QPointer<ThumbnailModel> card = model;
    whenFinished(CaptureResult::whole(result, this), this, [this, card, act, done](const QFuture<void> &) {
        if (!card)
            return done();
        whenFinished(act(), this, [done](const QFuture<void> &) { done(); });
    });
}

void QuickAccessController::packOriginal(const std::shared_ptr<CaptureResult> &result)
{
    // Not packed (holding() said so): this reads the pixels, it decodes nothing.
    const std::optional<QImage> original = result->original();
    if (!original)
        return;
    const QUuid id = result->id();
    m_packing.insert(id);
    const qint64 key = original->cacheKey();
    const std::weak_ptr<CaptureResult> capture = result;
    // The same bytes the history and a closed card write of the original.
    thenOn(runOnWorker([picture = *original, dpi = ImageOps::dotsPerInch(result->scale())] {
               return PngEncoder::encode(picture, dpi);
           }),
           this, [this, capture, key, id](const Result<std::optional<QByteArray>> &png) {
               m_packing.remove(id);
               const std::shared_ptr<CaptureResult> kept = capture.lock();
               if (!kept || !png || !*png || kept->packedOriginal())
                   return;
               // An original replaced meanwhile (an edit) keeps its new pixels.
               if (const std::optional<QImage> now = kept->original(); now && now->cacheKey() == key)
                   kept->packOriginal(**png, now->size());
           });
}

QList<QRectF> QuickAccessController::layoutFrames(const QRectF &visible) const
{
    QList<QSizeF> sizes;
    for (const Card &card : m_cards) {
        const CaptureResult &result = *card.model->result();
        sizes << QuickAccessLayout::cardSize(result.imageSize(), result.scale(), m_deps.preferences.qaSize());
    }
    return QuickAccessLayout::frames(sizes, visible, position());
}

void QuickAccessController::showCard(const std::shared_ptr<CaptureResult> &result, bool mayFly)
{
    m_screen = targetScreen();
    // Without any screen there is nowhere to put a card; the capture is still kept to bring back.
    if (!m_screen) {
        qCWarning(lcDelivery) << "Quillo: no screen to show a Quick Access card on";
        pushRecentlyClosed(result);
        return;
    }
    releaseGrabMemory(result);
    auto *model = new ThumbnailModel(result, m_deps.clock());
    model->makeThumbnail(thumbnailPixels(*result, m_screen->devicePixelRatio()));
    model->setInterval(intervalMs(m_deps.preferences.qaInterval()));
    model->setAutoClose(m_deps.preferences.qaAutoClose());

    auto *panel = new HUDWindow(QRect(), HUDWindow::status, m_deps.windowSystem);
    panel->setAcceptsKey(true);
    panel->setWindowTitle(tr("Quick Access"));
    model->setParent(panel);
    auto *view = new ThumbnailCard(model, this);
    panel->setContentWidget(view);
    m_cards.append({model, panel, view});

    // The new card comes in on its own; the others make room for it.
    const QList<QRectF> frames = placeCards(*m_screen, m_cards.size() - 1);
    const QRectF target = frames.last();
    panel->resize(outward(target).size());
    panel->setOpaqueShape(outward(QRectF(QPointF(), target.size())
                                      .adjusted(QuickAccessLayout::inset, QuickAccessLayout::inset,
                                                -QuickAccessLayout::inset, -QuickAccessLayout::inset)),
                          ThumbnailCard::cornerRadius);
    if (!(mayFly && flyIn(result, QuickAccessLayout::cardRect(target), model)))
        slideIn(panel, target);
    startTicking();
    keepWithinBudget();
    if (m_cards.size() == 1)
        emit hasCardsChanged();
}

void QuickAccessController::slideIn(HUDWindow *panel, const QRectF &target)
{
    const QRect goal = outward(target);
    const QRectF screen = m_screen->geometry();
    const bool reduce = ReduceMotion::isOn();
    // Where our windows cannot place themselves, they stack where the platform puts them, unanimated.
    if (reduce || !m_deps.capabilities.placeOwnWindows) {
        panel->setGeometry(goal);
        panel->setWindowOpacity(reduce ? 0 : 1);
        panel->orderFront();
        if (reduce)
            Motion::animateAlpha(panel, 1, Motion::Curve::fade);
        return;
    }
    const double startX =
        QuickAccessLayout::isLeftCorner(position()) ? screen.left() - target.width() : screen.right();
    panel->setGeometry(QRect(QPoint(int(startX), goal.y()), goal.size()));
    panel->setWindowOpacity(1);
    panel->orderFront();
    Motion::animateFrame(panel, goal, Motion::Curve::bouncy);
}

bool QuickAccessController::flyIn(const std::shared_ptr<CaptureResult> &result, const QRectF &cardRect,
                                  ThumbnailModel *model)
{
    const std::optional<QRect> from = flightStart(*result, m_deps.capabilities.placeOwnWindows);
    if (!from)
        return false;
    QPointer<ThumbnailModel> card = model;
    const QScreen *screen = QGuiApplication::screenAt(from->center());
    const QRect display = screen ? screen->geometry() : *from;
    m_flight.fly(result->image(), *from, outward(cardRect), display, [this, card] { revealCard(card); });
    return true;
}

void QuickAccessController::revealCard(ThumbnailModel *model)
{
    const auto card = find(model);
    if (!model || card == m_cards.end() || !m_screen)
        return;
    const QList<QRectF> frames = layoutFrames(m_screen->availableGeometry());
    card->panel->setGeometry(outward(frames[card - m_cards.begin()]));
    card->panel->setWindowOpacity(1);
    card->panel->orderFront();
}

void QuickAccessController::relayout()
{
    if (QScreen *screen = m_screen ? m_screen.data() : QGuiApplication::primaryScreen())
        placeCards(*screen, m_cards.size());
}

QList<QRectF> QuickAccessController::placeCards(const QScreen &screen, qsizetype count)
{
    const QList<QRectF> frames = layoutFrames(screen.availableGeometry());
    const bool reduce = ReduceMotion::isOn();
    for (qsizetype i = 0; i < std::min(count, m_cards.size()); ++i) {
        HUDWindow *panel = m_cards[i].panel;
        // A card still flying in has no place on screen to move from.
        if (reduce || !panel->isVisible())
            panel->setGeometry(outward(frames[i]));
        else
            Motion::animateFrame(panel, outward(frames[i]), Motion::Curve::bouncy);
    }
    return frames;
}

std::optional<QRectF> QuickAccessController::cardRect(const ThumbnailModel *model) const
{
    if (HUDWindow *found = panel(model))
        return QuickAccessLayout::cardRect(QRectF(found->geometry()));
    return std::nullopt;
}

void QuickAccessController::pushRecentlyClosed(const std::shared_ptr<CaptureResult> &result)
{
    const bool had = hasRecentlyClosed();
    m_recentlyClosed.push_back(std::make_unique<KeptCapture>(result, m_deps.pipeline.temporaryFolder()));
    while (m_recentlyClosed.size() > size_t(recentlyClosedLimit))
        m_recentlyClosed.pop_front();
    if (!had)
        emit recentlyClosedChanged();
}

QList<QUuid> QuickAccessController::recentlyClosedIDs() const
{
    QList<QUuid> ids;
    for (const std::unique_ptr<KeptCapture> &closed : m_recentlyClosed)
        ids << closed->id();
    return ids;
}

void QuickAccessController::dismiss(ThumbnailModel *model, bool inPlace)
{
    const auto card = find(model);
    if (!model || card == m_cards.end())
        return;
    HUDWindow *panel = card->panel;
    m_cards.erase(card);
    pushRecentlyClosed(model->result());
    model->setSelected(false);
    if (m_cards.isEmpty())
        emit hasCardsChanged();

    const bool reduce = ReduceMotion::isOn();
    panel->setEnabled(false);
    if (!inPlace && !reduce)
        Motion::animateFrame(panel,
                             outward(QuickAccessLayout::slidOut(QRectF(panel->geometry()), position())),
                             Motion::Curve::standard);
    Motion::animateAlpha(panel, 0, Motion::Curve::standard, [panel] { disposeLater(panel); });
    relayout();
    updateSelectionBar();
}

void QuickAccessController::dismissAll()
{
    for (ThumbnailModel *model : cards())
        dismiss(model, false);
}

void QuickAccessController::restoreLastClosed()
{
    if (m_recentlyClosed.empty()) {
        QApplication::beep();
        return;
    }
    std::unique_ptr<KeptCapture> closed = std::move(m_recentlyClosed.back());
    m_recentlyClosed.pop_back();
    if (m_recentlyClosed.empty())
        emit recentlyClosedChanged();
    QFuture<Result<std::shared_ptr<CaptureResult>>> capture = closed->restore(this);
    m_restoring.push_back({std::move(closed), capture});
    if (capture.isFinished())
        showRestored();
    else
        whenFinished(capture, this, [this](const auto &) { showRestored(); });
}

void QuickAccessController::showRestored()
{
    while (!m_restoring.empty() && m_restoring.front().capture.isFinished()) {
        const Restore restore = std::move(m_restoring.front());
        m_restoring.pop_front();
        const Result<std::shared_ptr<CaptureResult>> result =
            answerOr(restore.capture, Result<std::shared_ptr<CaptureResult>>(Error::cancelled()));
        if (!result) {
            qCWarning(lcDelivery).noquote()
                << QStringLiteral("Quillo: a closed capture could not be brought back: ") +
                       result.error().detail;
            QApplication::beep();
            continue;
        }
        // Slides in from the edge: the old capture area means nothing any more.
        showCard(*result, false);
    }
}

void QuickAccessController::swipeEnded(double offset, ThumbnailModel *model)
{
    if (!model)
        return;
    if (QuickAccessLayout::swipeDismisses(offset, position()))
        dismiss(model, false);
    else
        model->setSwipeOffset(0);
}

void QuickAccessController::startTicking()
{
    if (m_ticking)
        return;
    m_ticking = true;
    scheduleTick();
}

void QuickAccessController::scheduleTick()
{
    m_deps.scheduler.schedule(tickInterval, this, [this] { tickCards(); });
}

void QuickAccessController::tickCards()
{
    const qint64 now = m_deps.clock();
    for (const Card &card : QList<Card>(m_cards)) {
        ThumbnailModel *model = card.model;
        // Only a running countdown changes with the clock: its ring.
        if (!model->isPaused() && model->autoClose())
            card.view->updateCountdown();
        if (model->isPaused()) {
            if (const std::optional<qint64> since = model->runningSince()) {
                model->setElapsed(model->elapsed() + now - *since);
                model->setRunningSince(std::nullopt);
            }
            continue;
        }
        if (!model->runningSince())
            model->setRunningSince(now);
        if (model->autoClose() && model->progress(now) >= 1) {
            model->setAutoClose(false);
            runAutoAction(model);
        }
    }
    if (m_cards.isEmpty()) {
        m_ticking = false;
        return;
    }
    scheduleTick();
}

void QuickAccessController::runAutoAction(ThumbnailModel *model)
{
    const std::shared_ptr<CaptureResult> result = model->result();
    const QAAction action = m_deps.preferences.qaAction();
    QPointer<ThumbnailModel> card = model;
    const bool saves = action == QAAction::save || action == QAAction::saveAndCopy;
    const bool copies = action == QAAction::copy || action == QAAction::saveAndCopy;
    if (!saves) {
        if (copies)
            copyWhole(result);
        finishAutoAction(model, false);
        return;
    }
    model->setBusy(true);
    m_deps.pipeline.save(result).then(this, [this, card, result, copies] {
        if (copies)
            copyWhole(result);
        if (card) {
            card->setBusy(false);
            finishAutoAction(card, !result->savedToExportLocation());
        }
    });
}

void QuickAccessController::finishAutoAction(ThumbnailModel *model, bool failed)
{
    // A capture that could not be saved is not taken away: its card stays, waiting for the user.
    if (failed) {
        model->setFailure(tr("Not saved"));
        return;
    }
    dismiss(model, false);
}

void QuickAccessController::confirm(ThumbnailModel *model, const QString &badge)
{
    model->setBadge(badge);
    QPointer<ThumbnailModel> card = model;
    m_deps.scheduler.schedule(badgeDuration, this, [this, card, badge] {
        if (!card || card->badge() != badge)
            return;
        card->setBadge(std::nullopt);
        if (m_deps.preferences.qaSaveBehavior() == QASaveBehavior::close)
            dismiss(card, false);
    });
}

void QuickAccessController::copyCards(const QList<ThumbnailModel *> &models)
{
    if (models.isEmpty())
        return;
    QList<QPointer<ThumbnailModel>> cards(models.begin(), models.end());
    if (models.size() == 1) {
        whenWhole(models.first(),
                  [this, result = models.first()->result()] { return m_deps.pipeline.copy(result); });
    } else {
        QList<Pipeline::ResultRef> results;
        for (ThumbnailModel *model : models)
            results << model->result();
        m_deps.pipeline.copyFiles(results);
    }
    for (const QPointer<ThumbnailModel> &card : cards) {
        if (card)
            confirm(card, tr("Copied"));
    }
}

void QuickAccessController::saveCards(const QList<ThumbnailModel *> &models)
{
    saveNext(QList<QPointer<ThumbnailModel>>(models.begin(), models.end()));
}

void QuickAccessController::saveNext(QList<QPointer<ThumbnailModel>> queue)
{
    while (!queue.isEmpty() && !queue.first())
        queue.removeFirst();
    if (queue.isEmpty())
        return;
    QPointer<ThumbnailModel> card = queue.takeFirst();
    const std::shared_ptr<CaptureResult> result = card->result();
    card->setBusy(true);
    m_deps.pipeline.save(result).then(this, [this, card, result, queue] {
        if (card) {
            card->setBusy(false);
            if (result->savedToExportLocation()) {
                card->setFailure(std::nullopt);
                confirm(card, tr("Saved"));
            }
        }
        saveNext(queue);
    });
}

bool QuickAccessController::canAnnotate() const
{
    return m_deps.editor.isAvailable();
}

bool QuickAccessController::canPin() const
{
    return m_deps.pins.isAvailable();
}

bool QuickAccessController::canUpload() const
{
    return m_deps.uploads.isAvailable() && m_deps.uploads.isConfigured();
}

FileFormat QuickAccessController::fileFormat() const
{
    return m_deps.capturePreferences.fileFormat();
}

bool QuickAccessController::closesAfterDrag() const
{
    return m_deps.preferences.qaCloseAfterDrag();
}

void QuickAccessController::annotate(ThumbnailModel *model)
{
    if (!model || !canAnnotate())
        return;
    if (const std::optional<QUrl> movie = model->result()->videoURL()) {
        emit videoEditorRequested(*movie);
        dismiss(model, true);
        return;
    }
    whenWhole(model, [this, model] {
        m_deps.editor.openEditor(model->result());
        dismiss(model, true);
        return QtFuture::makeReadyFuture();
    });
}

void QuickAccessController::pin(ThumbnailModel *model)
{
    if (!model || !m_deps.pins.isAvailable())
        return;
    whenWhole(model, [this, model] {
        const CaptureResult &result = *model->result();
        m_deps.pins.openPin(result.image(), cardRect(model), result.scale(), result.historyID());
        dismiss(model, true);
        return QtFuture::makeReadyFuture();
    });
}

void QuickAccessController::upload(ThumbnailModel *model)
{
    if (!model || !canUpload())
        return;
    QPointer<ThumbnailModel> card = model;
    model->setBusy(true);
    m_deps.uploads.uploadCapture(model->result()).then(this, [this, card](bool linked) {
        if (!card)
            return;
        card->setBusy(false);
        if (linked)
            confirm(card, tr("Link copied"));
    });
}

void QuickAccessController::deleteCard(ThumbnailModel *model)
{
    if (!model)
        return;
    if (const std::optional<QUrl> file = model->result()->fileURL(); file && file->isLocalFile()) {
        const QString path = file->toLocalFile();
        // A volume without a trash folder refuses; the file then stays, and so does its card.
        if (QFile::exists(path) && !moveToTrash(path)) {
            qCWarning(lcDelivery).noquote() << QStringLiteral("Quillo: could not move to the trash: ") + path;
            model->setFailure(tr("Could not move to the Trash"));
            return;
        }
    }
    dismiss(model, false);
}

QList<ThumbnailModel *> QuickAccessController::selectedCards() const
{
    QList<ThumbnailModel *> selected;
    for (const Card &card : m_cards) {
        if (card.model->selected())
            selected << card.model;
    }
    return selected;
}

void QuickAccessController::select(ThumbnailModel *model, bool extend)
{
    if (!model || find(model) == m_cards.end())
        return;
    if (extend) {
        model->setSelected(!model->selected());
    } else {
        const QList<ThumbnailModel *> selected = selectedCards();
        const bool value = !(model->selected() && selected.size() == 1);
        for (const Card &card : std::as_const(m_cards))
            card.model->setSelected(false);
        model->setSelected(value);
    }
    updateSelectionBar();
}

void QuickAccessController::selectAll()
{
    for (const Card &card : std::as_const(m_cards))
        card.model->setSelected(true);
    updateSelectionBar();
}

void QuickAccessController::updateSelectionBar()
{
    const QList<ThumbnailModel *> selected = selectedCards();
    if (selected.isEmpty()) {
        if (HUDWindow *bar = m_selectionBar) {
            m_selectionBar = nullptr;
            Motion::animateAlpha(bar, 0, Motion::Curve::standard, [bar] { disposeLater(bar); });
        }
        return;
    }
    QRectF panels;
    for (const Card &card : std::as_const(m_cards))
        panels = panels.united(QRectF(card.panel->geometry()));
    auto *view = new SelectionBar(int(selected.size()), this);
    const QRect frame = outward(QuickAccessLayout::selectionBar(panels, view->sizeHint(), position()));
    if (!m_selectionBar) {
        m_selectionBar = new HUDWindow(frame, HUDWindow::status, m_deps.windowSystem);
        m_selectionBar->setWindowTitle(tr("Selection"));
        m_selectionBar->setContentWidget(view);
        m_selectionBar->setWindowOpacity(0);
        m_selectionBar->orderFront();
        Motion::animateAlpha(m_selectionBar, 1, Motion::Curve::standard);
        return;
    }
    m_selectionBar->setContentWidget(view);
    if (ReduceMotion::isOn())
        m_selectionBar->setGeometry(frame);
    else
        Motion::animateFrame(m_selectionBar, frame, Motion::Curve::standard);
}

void QuickAccessController::copySelected()
{
    copyCards(selectedCards());
}

void QuickAccessController::saveSelected()
{
    saveCards(selectedCards());
}

void QuickAccessController::dismissSelected()
{
    for (ThumbnailModel *model : selectedCards())
        dismiss(model, false);
}

QFuture<std::optional<QUrl>> QuickAccessController::dragFile(ThumbnailModel *model)
{
    // The drag carries the picture as well as the file: its pixels come back first.
    auto file = std::make_shared<QPromise<std::optional<QUrl>>>();
    file->start();
    whenWhole(model, [this, result = model->result(), file] {
        return thenOn(m_deps.pipeline.fileURL(result), this, [file](const Result<QUrl> &url) {
            file->addResult(url.toOptional());
            file->finish();
        });
    });
    return file->future();
}

void QuickAccessController::copyWhole(const std::shared_ptr<CaptureResult> &result)
{
    whenFinished(CaptureResult::whole(result, this), this,
                 [this, result](const QFuture<void> &) { m_deps.pipeline.copy(result); });
}

} // namespace quillo
