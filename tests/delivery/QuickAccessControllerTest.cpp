// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowRole.h"
#include "delivery/CardFlightView.h"
#include "delivery/DeliveryTestSupport.h"
#include "delivery/HoverIconButton.h"
#include "delivery/QuickAccessLayout.h"
#include "delivery/SelectionBar.h"
#include "delivery/ThumbnailCard.h"
#include "support/FileSizeLimit.h"
#include "support/WaitUntil.h"
#include "ui/HUDWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWheelEvent>

using namespace quillo;
using namespace quillo::test;

namespace {

ThumbnailCard *viewOf(QuickAccessController &controller, ThumbnailModel *model)
{
    return qobject_cast<ThumbnailCard *>(controller.panel(model)->contentWidget());
}

QStringList titles(const ThumbnailCard &card)
{
    QStringList result;
    for (const ThumbnailCard::HoverAction &action : card.hoverActions())
        result << action.title;
    return result;
}

// Every event that builds, lays out, animates or paints a card or the flight to it, and whether the
// capture's file was complete on disk when it came.
class CardWork final : public QObject
{
public:
    explicit CardWork(QString folder) : m_folder(std::move(folder)) {}
    int events = 0;
    int beforeTheFile = 0;

    bool eventFilter(QObject *watched, QEvent *) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (flying(*widget) ||
                       widget->window()->windowTitle() == QuickAccessController::tr("Quick Access"))) {
            ++events;
            if (!fileComplete())
                ++beforeTheFile;
        }
        return false;
    }

private:
    // The flight's window waits out of sight between flights; only a flight is work for a capture.
    static bool flying(const QWidget &widget)
    {
        return qobject_cast<const CardFlightView *>(&widget) &&
               widget.window()->property(windowRoleProperty).toInt() == int(WindowRole::hud);
    }

    bool fileComplete() const
    {
        for (const QFileInfo &file : QDir(m_folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
            QFile png(file.filePath());
            if (png.open(QIODevice::ReadOnly) && png.size() > 8 && png.seek(png.size() - 8) &&
                png.read(8) == QByteArray("IEND\xae\x42\x60\x82", 8))
                return true;
        }
        return false;
    }

    QString m_folder;
};

} // namespace

using QuickAccessAfterTheFile = QuickAccessFixture;

// The file never waits for a card: the card's window, its view and its flight all come after the capture
// is complete on disk; the card's picture is made at the card's size from the capture in memory, and the card
// keeps a copy of the grab rather than the grabber's shared memory.
TEST_F(QuickAccessAfterTheFile, TheCardComesAfterTheFileWithAPictureOfItsOwnSizeAndLetsTheGrabGo)
{
    capturePreferences.setAfterSave(true);
    capturePreferences.setAfterShowQuickAccess(true);
    QObject::connect(&pipeline, &Pipeline::quickAccessRequested, &controller(), &QuickAccessController::show);
    // The flight's window is made once the controller is up, before any capture.
    QCoreApplication::processEvents();
    CardWork work(exportFolder());
    qApp->installEventFilter(&work);
    CaptureResult::Fields fields;
    fields.screenRect = QRectF(0, 0, 1600, 900);
    const auto result = capture(1600, 900, 1, CaptureResult::Kind::fullscreen, fields);
    const qint64 grabbed = result->image().cacheKey();
    pipeline.run(result);
    ASSERT_TRUE(eventually([&] { return !controller().cards().isEmpty(); }));
    ThumbnailModel *model = controller().cards().first();
    ASSERT_TRUE(eventually([&] { return !model->thumbnail().isNull(); }));
    qApp->removeEventFilter(&work);

    EXPECT_GT(work.events, 0);
    EXPECT_EQ(work.beforeTheFile, 0) << "card work before the file was complete";
    const QSizeF card = QuickAccessLayout::cardRect(QRectF(controller().panel(model)->geometry())).size();
    const QSize shown = (card * controller().panel(model)->devicePixelRatioF()).toSize();
    EXPECT_LE(model->thumbnail().width(), shown.width() + 1);
    EXPECT_LE(model->thumbnail().height(), shown.height() + 1);
    EXPECT_EQ(result->image().size(), QSize(1600, 900)) << "the capture itself is left whole";
    // The grab's own pixels (a segment the screen grabber lends) are let go while the card stays.
    EXPECT_TRUE(eventually([&] { return result->original()->cacheKey() != grabbed; }));
    EXPECT_EQ(result->image().cacheKey(), result->original()->cacheKey()) << "still one picture";
    EXPECT_EQ(result->image().pixel(10, 10), QColor(40, 120, 200).rgb());
}

using QuickAccessCountdown = QuickAccessFixture;

TEST_F(QuickAccessCountdown, IntervalSettingGivesTheDelay)
{
    struct Case
    {
        QAInterval interval;
        qint64 ms;
    } cases[] = {
        {QAInterval::s3, 3000}, {QAInterval::s5, 5000}, {QAInterval::s10, 10000}, {QAInterval::s30, 30000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(enumLabel(c.interval).toStdString());
        preferences.setQaInterval(c.interval);
        controller().show(capture());
        ThumbnailModel *model = controller().cards().last();
        EXPECT_EQ(model->interval(), c.ms);
        EXPECT_DOUBLE_EQ(model->progress(scheduler.now() + 10 * c.ms), 1.0);
    }
}

TEST_F(QuickAccessCountdown, HoverPausesAndResumesWhereItStood)
{
    preferences.setQaAction(QAAction::nothing);
    controller().show(capture());
    ThumbnailModel *model = controller().cards().first();
    advance(2000);
    EXPECT_NEAR(model->progress(scheduler.now()), 0.4, 0.021);
    model->setHovered(true);
    advance(60000);
    EXPECT_NEAR(model->progress(scheduler.now()), 0.4, 0.021);
    ASSERT_EQ(controller().cards().size(), 1);
    model->setHovered(false);
    advance(2800);
    EXPECT_EQ(controller().cards().size(), 1);
    advance(300);
    EXPECT_TRUE(controller().cards().isEmpty());
}

TEST_F(QuickAccessCountdown, SelectionBusyAndBadgesPauseToo)
{
    const std::function<void(ThumbnailModel &)> pauses[] = {
        [](ThumbnailModel &m) { m.setSelected(true); }, [](ThumbnailModel &m) { m.setBusy(true); },
        [](ThumbnailModel &m) { m.setDragging(true); },
        [](ThumbnailModel &m) { m.setBadge(QStringLiteral("Saved")); }};
    for (const auto &pause : pauses) {
        ThumbnailModel model(capture(), 0);
        EXPECT_FALSE(model.isPaused());
        pause(model);
        EXPECT_TRUE(model.isPaused());
    }
}

TEST_F(QuickAccessCountdown, AutomaticSaveRunsExactlyOnceThenTheCardLeaves)
{
    preferences.setQaAction(QAAction::save);
    preferences.setQaInterval(QAInterval::s3);
    controller().show(capture());
    advance(3100);
    ASSERT_TRUE(eventually([&] { return controller().cards().isEmpty(); }));
    advance(10000);
    EXPECT_EQ(exported().size(), 1);
    EXPECT_FALSE(controller().isTicking());
}

TEST_F(QuickAccessCountdown, AutoCloseOffKeepsTheCard)
{
    preferences.setQaAutoClose(false);
    controller().show(capture());
    advance(60000);
    EXPECT_EQ(controller().cards().size(), 1);
    EXPECT_TRUE(exported().isEmpty());
}

TEST_F(QuickAccessCountdown, FailedAutomaticSaveKeepsTheCardPausedWithItsFailure)
{
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    capturePreferences.setExportLocation(blocker.fileName() + QStringLiteral("/Screens"));
    for (QAAction action : {QAAction::save, QAAction::saveAndCopy}) {
        SCOPED_TRACE(enumLabel(action).toStdString());
        preferences.setQaAction(action);
        controller().show(capture());
        ThumbnailModel *model = controller().cards().last();
        advance(5100);
        ASSERT_TRUE(eventually([&] { return model->failure().has_value(); }));
        EXPECT_EQ(controller().cards().last(), model);
        EXPECT_FALSE(model->autoClose());
        EXPECT_TRUE(model->isPaused());
        EXPECT_FALSE(model->busy());
        advance(60000);
        EXPECT_EQ(controller().cards().last(), model);
    }
}

TEST_F(QuickAccessCountdown, TimerStopsWithTheLastCard)
{
    controller().show(capture());
    EXPECT_TRUE(controller().isTicking());
    controller().dismiss(controller().cards().first(), false);
    advance(100);
    EXPECT_FALSE(controller().isTicking());
    EXPECT_EQ(scheduler.pending(), 0u);
}

// The history's text reading waits while cards hold their captures' pictures: told once when the first card
// comes and once when the last one leaves, by its countdown or by hand.
TEST_F(QuickAccessCountdown, CardsOnScreenAreToldWhenTheFirstComesAndTheLastLeaves)
{
    QList<bool> told;
    QObject::connect(&controller(), &QuickAccessService::hasCardsChanged, &controller(),
                     [&] { told << controller().hasCards(); });
    EXPECT_FALSE(controller().hasCards());
    controller().show(capture());
    controller().show(capture());
    EXPECT_EQ(told, QList<bool>{true});
    controller().dismiss(controller().cards().first(), false);
    EXPECT_EQ(told, QList<bool>{true}) << "a card is still on screen";
    advance(5100);
    ASSERT_TRUE(eventually([&] { return controller().cards().isEmpty(); }));
    EXPECT_EQ(told, (QList<bool>{true, false}));
    EXPECT_FALSE(controller().hasCards());
}

using QuickAccessStack = QuickAccessFixture;

TEST_F(QuickAccessStack, CardsGoToTheConfiguredCornerOfTheScreen)
{
    qputenv("QUILLO_REDUCE_MOTION", "1");
    const QRectF visible = QGuiApplication::primaryScreen()->availableGeometry();
    for (QAPosition position :
         {QAPosition::bottomLeft, QAPosition::bottomRight, QAPosition::topLeft, QAPosition::topRight}) {
        SCOPED_TRACE(enumLabel(position).toStdString());
        preferences.setQaPosition(position);
        controller().show(capture(1000, 500));
        ThumbnailModel *model = controller().cards().last();
        const QRectF card = *controller().cardRect(model);
        EXPECT_EQ(card.size(), QSizeF(200, 100));
        EXPECT_EQ(QuickAccessLayout::isLeftCorner(position) ? card.left() - visible.left()
                                                            : visible.right() - card.right(),
                  24);
        EXPECT_EQ(QuickAccessLayout::isBottomCorner(position) ? visible.bottom() - card.bottom()
                                                              : card.top() - visible.top(),
                  24);
        controller().dismissAll();
    }
    qunsetenv("QUILLO_REDUCE_MOTION");
}

TEST_F(QuickAccessStack, RestoresTheLastTenClosedNewestFirst)
{
    QList<std::shared_ptr<CaptureResult>> captures;
    for (int i = 0; i < 11; ++i) {
        captures << capture();
        controller().show(captures.last());
        controller().dismiss(controller().cards().last(), false);
    }
    ASSERT_EQ(controller().recentlyClosedIDs().size(), 10);
    EXPECT_EQ(controller().recentlyClosedIDs().first(), captures[1]->id());
    controller().restoreLastClosed();
    controller().restoreLastClosed();
    ASSERT_EQ(controller().cards().size(), 2);
    EXPECT_EQ(controller().cards()[0]->result(), captures[10]);
    EXPECT_EQ(controller().cards()[1]->result(), captures[9]);
}

// Pixels that differ, or -1 when the sizes do (colour spaces and formats aside).
qsizetype differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// A capture's image whose every pixel differs from its neighbours, and an original of another size.
QImage patternedImage()
{
    QImage image(64, 40, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 4, y * 6, (x ^ y) & 0xFF));
    return image;
}

QImage plainOriginal()
{
    QImage original(50, 30, QImage::Format_ARGB32_Premultiplied);
    original.fill(QColor(200, 10, 30));
    return original;
}

// Brings the last closed capture back as a card and checks its image and original against the ones it was
// closed with; null when no card comes.
std::shared_ptr<CaptureResult> expectRestored(QuickAccessController &controller, const QImage &image,
                                              const QImage &original)
{
    controller.restoreLastClosed();
    if (!waitUntil([&] { return controller.cards().size() == 1; })) {
        ADD_FAILURE() << "the closed capture did not come back";
        return nullptr;
    }
    std::shared_ptr<CaptureResult> restored = controller.cards().first()->result();
    EXPECT_EQ(differingPixels(restored->image(), image), 0);
    const std::optional<QImage> restoredOriginal = restored->original();
    EXPECT_EQ(restoredOriginal ? differingPixels(*restoredOriginal, original) : -2, 0);
    return restored;
}

// A closed capture nobody else holds is not kept in memory: its pixels come back from a file.
TEST_F(QuickAccessStack, RestoresAClosedCaptureFromItsFileWithTheSamePixels)
{
    const QImage image = patternedImage();
    const QImage original = plainOriginal();
    CaptureResult::Fields fields;
    fields.original = original;
    fields.appName = QStringLiteral("Terminal");
    std::weak_ptr<CaptureResult> gone;
    QUuid firstID;
    {
        const auto closed = CaptureResult::create(image, 2, CaptureResult::Kind::window, fields);
        gone = closed;
        firstID = closed->id();
        controller().show(closed);
        controller().dismiss(controller().cards().last(), false);
    }
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); })) << "the closed card still holds the pixels";

    controller().restoreLastClosed();
    EXPECT_FALSE(controller().hasRecentlyClosed());
    ASSERT_TRUE(waitUntil([&] { return controller().cards().size() == 1; }));
    const std::shared_ptr<CaptureResult> restored = controller().cards().first()->result();
    EXPECT_EQ(differingPixels(restored->image(), image), 0);
    ASSERT_TRUE(restored->original().has_value());
    EXPECT_EQ(differingPixels(*restored->original(), original), 0);
    EXPECT_EQ(restored->scale(), 2);
    EXPECT_EQ(restored->kind(), CaptureResult::Kind::window);
    EXPECT_EQ(restored->appName(), QStringLiteral("Terminal"));

    // Its files go once nothing can bring it back any more.
    controller().dismiss(controller().cards().first(), false);
    for (int i = 0; i < QuickAccessController::recentlyClosedLimit; ++i) {
        controller().show(capture());
        controller().dismiss(controller().cards().last(), false);
    }
    const auto filesOf = [&](const QUuid &id) {
        return QDir(dir.filePath(QStringLiteral("tmp")))
            .entryList({QStringLiteral("kept-%1*").arg(id.toString(QUuid::WithoutBraces))}, QDir::Files);
    };
    EXPECT_TRUE(filesOf(firstID).isEmpty()) << "brought back: its files are no longer needed";
    ASSERT_TRUE(waitUntil([&] { return filesOf(restored->id()).isEmpty(); }));
}

// A capture nothing processed has its original in the image itself: one file keeps both.
TEST_F(QuickAccessStack, ClosedCaptureWhoseOriginalIsItsImageKeepsOneFile)
{
    QImage image(64, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 140, 90));
    CaptureResult::Fields fields;
    fields.original = image;
    std::weak_ptr<CaptureResult> gone;
    {
        const auto closed = CaptureResult::create(image, 1, CaptureResult::Kind::area, fields);
        gone = closed;
        controller().show(closed);
        controller().dismiss(controller().cards().last(), false);
    }
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); }));

    controller().restoreLastClosed();
    ASSERT_TRUE(waitUntil([&] { return controller().cards().size() == 1; }));
    const std::shared_ptr<CaptureResult> restored = controller().cards().first()->result();
    ASSERT_TRUE(restored->original().has_value());
    EXPECT_EQ(differingPixels(*restored->original(), image), 0);
    // Decoded from a second file it would be a picture of its own.
    EXPECT_EQ(restored->original()->cacheKey(), restored->image().cacheKey()) << "kept as two pictures";
}

// A capture saved as PNG beside a separate original (the automatic background composed it) keeps only the
// original in a private file: the saved file already holds the image, and is never removed with the rest.
TEST_F(QuickAccessStack, ClosedCaptureSavedAsPngKeepsOnlyItsOriginal)
{
    const QImage image = patternedImage();
    const QImage original = plainOriginal();
    ASSERT_TRUE(QDir().mkpath(exportFolder()));
    const QString saved = QDir(exportFolder()).filePath(QStringLiteral("Capture.png"));
    ASSERT_TRUE(image.save(saved));
    CaptureResult::Fields fields;
    fields.original = original;
    fields.fileURL = QUrl::fromLocalFile(saved);
    std::weak_ptr<CaptureResult> gone;
    QUuid id;
    {
        const auto closed = CaptureResult::create(image, 1, CaptureResult::Kind::area, fields);
        closed->setSavedToExportLocation(true);
        gone = closed;
        id = closed->id();
        controller().show(closed);
        controller().dismiss(controller().cards().last(), false);
    }
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); }));
    const auto keptFiles = [&](const QUuid &capture) {
        return QDir(dir.filePath(QStringLiteral("tmp")))
            .entryList({QStringLiteral("kept-%1*").arg(capture.toString(QUuid::WithoutBraces))}, QDir::Files);
    };
    EXPECT_EQ(keptFiles(id).join(u' ').toStdString(),
              QStringLiteral("kept-%1-original.png").arg(id.toString(QUuid::WithoutBraces)).toStdString());

    const std::shared_ptr<CaptureResult> restored = expectRestored(controller(), image, original);
    ASSERT_TRUE(restored);

    // Once nothing can bring it back, its own file goes and the user's stays.
    controller().dismiss(controller().cards().first(), false);
    for (int i = 0; i < QuickAccessController::recentlyClosedLimit; ++i) {
        controller().show(capture());
        controller().dismiss(controller().cards().last(), false);
    }
    ASSERT_TRUE(waitUntil([&] { return keptFiles(id).isEmpty() && keptFiles(restored->id()).isEmpty(); }));
    EXPECT_TRUE(QFile::exists(saved)) << "the user's saved file was removed with the kept ones";
}

// A tall capture's original kept as its PNG is written as those bytes, and comes back as its pixels.
TEST_F(QuickAccessStack, ClosedCaptureWithAPackedOriginalKeepsItsBytes)
{
    const QImage image = patternedImage();
    const QImage original = plainOriginal();
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(original.save(&buffer, "PNG"));
    std::weak_ptr<CaptureResult> gone;
    QUuid id;
    {
        CaptureResult::Fields fields;
        fields.original = original;
        const auto closed = CaptureResult::create(image, 1, CaptureResult::Kind::area, fields);
        closed->packOriginal(png, original.size());
        gone = closed;
        id = closed->id();
        controller().show(closed);
        controller().dismiss(controller().cards().last(), false);
    }
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); }));
    const QString kept =
        QDir(dir.filePath(QStringLiteral("tmp")))
            .filePath(QStringLiteral("kept-%1-original.png").arg(id.toString(QUuid::WithoutBraces)));
    const auto keptBytes = [&kept] {
        QFile file(kept);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(waitUntil([&] { return keptBytes() == png; })) << "the original's file is not its PNG";

    const std::shared_ptr<CaptureResult> restored = expectRestored(controller(), image, original);
    ASSERT_TRUE(restored);
}

// Showing and closing the card of a capture whose original is packed never reads the original back: for a
// tall capture that would put its pixels in memory again, on the interface thread. (Bytes that are no
// picture would make any such read complain.)
QStringList g_readComplaints;

TEST_F(QuickAccessStack, CardsNeverReadAPackedOriginalBack)
{
    g_readComplaints.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            if (message.contains(QStringLiteral("kept original")))
                g_readComplaints << message;
        });
    const QByteArray notAPicture("no picture here");
    QUuid id;
    {
        const auto capture = CaptureResult::create(patternedImage(), 1, CaptureResult::Kind::area);
        capture->setOriginal(plainOriginal());
        capture->packOriginal(notAPicture, plainOriginal().size());
        id = capture->id();
        controller().show(capture);
        controller().dismiss(controller().cards().last(), false);
    }
    const QString kept =
        QDir(dir.filePath(QStringLiteral("tmp")))
            .filePath(QStringLiteral("kept-%1-original.png").arg(id.toString(QUuid::WithoutBraces)));
    const bool written = waitUntil([&] {
        QFile file(kept);
        return file.open(QIODevice::ReadOnly) && file.readAll() == notAPicture;
    });
    qInstallMessageHandler(previous);
    EXPECT_TRUE(written) << "the packed original was not kept as its bytes";
    EXPECT_EQ(g_readComplaints.join(u'\n').toStdString(), "");
}

// A picture whose every pixel differs from its neighbours and that PNG still packs small (each row a ramp),
// told apart by tint.
QImage rampPicture(QSize size, int tint)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (tint * 37) & 0xFF));
    return picture;
}

// The picture the card's Copy put on the clipboard as PNG; null when none came.
QImage copiedPicture(QuickAccessController &controller, ThumbnailModel *card)
{
    QGuiApplication::clipboard()->clear();
    controller.copyCards({card});
    QImage copied;
    eventually([&] {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data && copied.loadFromData(data->data(QStringLiteral("image/png")), "PNG");
    });
    return copied;
}

// The cards' pictures and the spare canvas share one budget: past it the oldest cards' originals are packed
// into their PNG on a worker, the newest stay pixels, and a packed card still opens and copies pixel for
// pixel.
TEST_F(QuickAccessStack, CardsKeepTheirPicturesWithinOneBudgetWithTheSpare)
{
    struct Case
    {
        const char *name;
        int cards;
        QSize size;   // the original's; the composed picture is larger
        int room;     // originals the budget has room for beside the composed pictures
        int spare;    // the spare canvas, in originals
        int unpacked; // the newest cards whose originals stay pixels
    };
    const Case cases[] = {
        {"within the budget", 3, {160, 90}, 3, 0, 3},
        {"ten cards, room for three originals", 10, {160, 90}, 3, 0, 3},
        {"the spare takes room of its own", 6, {320, 180}, 3, 2, 1},
        {"no room for any original", 4, {64, 48}, 0, 0, 0},
        {"one card and no room", 1, {300, 200}, 0, 1, 0},
    };
    capturePreferences.setClipboardMode(ClipboardMode::imageOnly);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize composed = c.size + QSize(40, 30);
        const qsizetype pictureBytes = rampPicture(composed, 0).sizeInBytes();
        const qsizetype originalBytes = rampPicture(c.size, 0).sizeInBytes();
        // What the packed originals' PNGs keep is a small part of their pixels.
        const qsizetype slack = originalBytes / 4;
        m_controller.reset();
        pictureBudget = c.cards * pictureBytes + c.room * originalBytes + slack;
        const qsizetype spare = c.spare * originalBytes;
        KeptPictureBudget::addSpareBytes(spare);
        const auto spareGone = qScopeGuard([spare] { KeptPictureBudget::addSpareBytes(-spare); });

        QList<std::shared_ptr<CaptureResult>> results;
        QList<QImage> originals;
        for (int index = 0; index < c.cards; ++index) {
            CaptureResult::Fields fields;
            originals << rampPicture(c.size, index);
            fields.original = originals.last();
            results << CaptureResult::create(rampPicture(composed, index + 100), 1, CaptureResult::Kind::area,
                                             fields);
            controller().show(results.last());
        }
        const int packed = c.cards - c.unpacked;
        const auto packedSoFar = [&] {
            return std::count_if(results.begin(), results.end(),
                                 [](const auto &result) { return result->packedOriginal().has_value(); });
        };
        ASSERT_TRUE(eventually([&] { return packedSoFar() >= packed; }));
        // Nothing more is packed later.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ASSERT_EQ(packedSoFar(), packed);

        qsizetype held = KeptPictureBudget::spareBytes();
        for (int index = 0; index < c.cards; ++index) {
            held += KeptPictureBudget::holding(*results[index]).bytes;
            EXPECT_EQ(results[index]->packedOriginal().has_value(), index < packed)
                << "card " << index << ": the oldest are packed first";
        }
        if (c.room >= c.spare) {
            EXPECT_LE(held, pictureBudget);
        }

        const QList<ThumbnailModel *> models = controller().cards();
        for (int index = 0; index < packed; ++index) {
            SCOPED_TRACE(index);
            // Opened, as the editor reads it: its PNG decoded on a worker, put back as pixels.
            const std::optional<QImage> decoded = CaptureResult::unpacked(*results[index]->packedOriginal());
            ASSERT_TRUE(decoded);
            EXPECT_EQ(differingPixels(*decoded, originals[index]), 0);
            EXPECT_EQ(results[index]->originalSize(), c.size);
            const QImage copied = copiedPicture(controller(), models[index]);
            ASSERT_FALSE(copied.isNull());
            EXPECT_EQ(differingPixels(copied.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                      results[index]->image()),
                      0)
                << "the copy is not the card's picture";
            controller().annotate(models[index]);
            ASSERT_FALSE(editor.opened.isEmpty());
            EXPECT_EQ(editor.opened.last(), results[index]);
        }
    }
}

// Saved cards past the newest keep their composed pictures as the saved file's bytes when the budget is
// short, and every action on such a card hands over the file's very pixels, decoded on a worker (a decode
// on the interface thread warns, and none may). Each picture kind is packed as it was (its format).
QStringList g_packedDecodes;

void noteDecodesHere(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QStringLiteral("packed picture was decoded")))
        g_packedDecodes << message;
}

TEST_F(QuickAccessStack, OlderCardsKeepTheirPicturesAsTheSavedFileAndActionsGetItsPixels)
{
    enum class Action { copy, pin, annotate, drag, restore };
    const struct
    {
        const char *name;
        Action action;
    } actions[] = {{"copy", Action::copy},
                   {"pin", Action::pin},
                   {"edit", Action::annotate},
                   {"drag out", Action::drag},
                   {"closed and brought back", Action::restore}};
    const struct
    {
        const char *name;
        QImage::Format format;
        QSize size;
    } pictures[] = {{"composed, premultiplied", QImage::Format_ARGB32_Premultiplied, {173, 97}},
                    {"opaque", QImage::Format_RGB32, {160, 90}},
                    {"three bytes a pixel", QImage::Format_RGB888, {131, 77}}};
    capturePreferences.setClipboardMode(ClipboardMode::imageOnly);
    const QtMessageHandler previous = qInstallMessageHandler(noteDecodesHere);
    const auto restoreHandler = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    // Every action on a card that gave its picture back, and the two newest cards that keep theirs.
    const int cardCount = int(std::size(actions)) + 2;
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        g_packedDecodes.clear();
        m_controller.reset();
        const qsizetype pictureBytes =
            rampPicture(picture.size, 0).convertToFormat(picture.format).sizeInBytes();
        // Room for the two newest cards' pictures and what the cards' PNGs keep.
        pictureBudget = 2 * pictureBytes + pictureBytes / 2;

        QList<std::shared_ptr<CaptureResult>> results;
        for (int index = 0; index < cardCount; ++index) {
            // An original of its own, small enough to stay pixels beside the packed pictures.
            CaptureResult::Fields fields;
            fields.original = rampPicture({12, 8}, index);
            const auto result =
                CaptureResult::create(rampPicture(picture.size, index + 1).convertToFormat(picture.format), 1,
                                      CaptureResult::Kind::area, fields);
            pipeline.save(result);
            ASSERT_TRUE(eventually([&] { return result->savedToExportLocation(); }));
            results << result;
            controller().show(result);
        }
        const QList<ThumbnailModel *> models = controller().cards();
        ASSERT_EQ(models.size(), cardCount);
        qsizetype held = 0;
        for (const auto &result : results)
            held += KeptPictureBudget::holding(*result).bytes;
        EXPECT_LE(held, pictureBudget) << "the cards hold more than their budget";
        EXPECT_FALSE(results.last()->packedImage()) << "the newest card is the one acted on next";
        for (int index = 0; index + 2 < cardCount; ++index)
            ASSERT_TRUE(results[index]->packedImage()) << "card " << index << " kept its pixels";

        for (int index = 0; index < int(std::size(actions)); ++index) {
            SCOPED_TRACE(actions[index].name);
            const std::shared_ptr<CaptureResult> result = results[index];
            const QImage file(result->fileURL()->toLocalFile());
            ASSERT_FALSE(file.isNull());
            const auto expectFilePixels = [&](const QImage &handed) {
                EXPECT_EQ(differingPixels(handed.convertToFormat(QImage::Format_ARGB32),
                                          file.convertToFormat(QImage::Format_ARGB32)),
                          0);
            };
            // The pixels an action hands over, read only once the card put them back.
            const auto wholeImage = [&] {
                EXPECT_TRUE(eventually([&] { return !result->packedImage(); }));
                EXPECT_EQ(result->image().format(), picture.format);
                return result->image();
            };
            switch (actions[index].action) {
            case Action::copy: {
                const QImage copied = copiedPicture(controller(), models[index]);
                ASSERT_FALSE(copied.isNull());
                expectFilePixels(copied);
                break;
            }
            case Action::pin:
                pins.pinned = QImage();
                controller().pin(models[index]);
                ASSERT_TRUE(eventually([&] { return !pins.pinned.isNull(); }));
                expectFilePixels(pins.pinned);
                break;
            case Action::annotate:
                editor.opened.clear();
                controller().annotate(models[index]);
                ASSERT_TRUE(eventually([&] { return !editor.opened.isEmpty(); }));
                EXPECT_EQ(editor.opened.last(), result);
                expectFilePixels(wholeImage());
                break;
            case Action::drag: {
                QFuture<std::optional<QUrl>> dragged = controller().dragFile(models[index]);
                ASSERT_TRUE(eventually([&] { return dragged.isFinished(); }));
                ASSERT_EQ(dragged.resultCount(), 1);
                EXPECT_EQ(dragged.result(), result->fileURL());
                expectFilePixels(wholeImage());
                break;
            }
            case Action::restore: {
                const QUuid id = result->id();
                controller().dismiss(models[index], false);
                controller().restoreLastClosed();
                ASSERT_TRUE(eventually([&] {
                    const QList<ThumbnailModel *> now = controller().cards();
                    return !now.isEmpty() && now.last()->result()->id() == id;
                }));
                expectFilePixels(wholeImage());
                break;
            }
            }
        }
        EXPECT_TRUE(g_packedDecodes.isEmpty())
            << "decoded where it was asked for: " << g_packedDecodes.join(QLatin1Char('\n')).toStdString();
    }
}

// A card comes in before its thumbnail, made on a worker, is ready: it is painted without one meanwhile.
QStringList g_paintComplaints;

TEST_F(QuickAccessStack, ACardPaintedBeforeItsThumbnailIsReadyDrawsNoPicture)
{
    g_paintComplaints.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { g_paintComplaints << message; });
    controller().show(capture());
    ThumbnailModel *model = controller().cards().last();
    const bool early = model->thumbnail().isNull();
    viewOf(controller(), model)->grab();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(early) << "the thumbnail was ready at once: the case is not shown";
    EXPECT_EQ(g_paintComplaints.filter(QStringLiteral("null image")).join(u'\n').toStdString(), "");
}

// A disk too full for the closed capture's files keeps its pixels in memory: restoring still brings it back.
TEST_F(QuickAccessStack, RestoresAClosedCaptureWhoseFilesCouldNotBeWritten)
{
    const QImage image = patternedImage();
    const QImage original = plainOriginal();
    CaptureResult::Fields fields;
    fields.original = original;
    const FileSizeLimit fullDisk(64);
    std::weak_ptr<CaptureResult> gone;
    {
        const auto closed = CaptureResult::create(image, 2, CaptureResult::Kind::area, fields);
        gone = closed;
        controller().show(closed);
        controller().dismiss(controller().cards().last(), false);
    }
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); }));

    controller().restoreLastClosed();
    ASSERT_TRUE(waitUntil([&] { return controller().cards().size() == 1; })) << "the capture was lost";
    const std::shared_ptr<CaptureResult> restored = controller().cards().first()->result();
    EXPECT_EQ(differingPixels(restored->image(), image), 0);
    ASSERT_TRUE(restored->original().has_value());
    EXPECT_EQ(differingPixels(*restored->original(), original), 0);
    EXPECT_EQ(restored->scale(), 2);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("tmp"))).entryList({QStringLiteral("kept-*")}, QDir::Files),
              QStringList())
        << "a partial file was left behind";
}

TEST_F(QuickAccessStack, RestoreAnnouncesWhenNothingIsLeft)
{
    QSignalSpy changed(&controller(), &QuickAccessService::recentlyClosedChanged);
    controller().restoreLastClosed();
    EXPECT_EQ(changed.count(), 0);
    controller().show(capture());
    controller().dismiss(controller().cards().first(), false);
    controller().show(capture());
    controller().dismiss(controller().cards().first(), false);
    EXPECT_EQ(changed.count(), 1);
    controller().restoreLastClosed();
    controller().restoreLastClosed();
    EXPECT_FALSE(controller().hasRecentlyClosed());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(QuickAccessStack, SwipeTowardTheEdgeDismissesAndShortSwipesSpringBack)
{
    preferences.setQaPosition(QAPosition::bottomRight);
    controller().show(capture());
    ThumbnailModel *model = controller().cards().first();
    model->setSwipeOffset(60);
    controller().swipeEnded(60, model);
    EXPECT_EQ(model->swipeOffset(), 0);
    EXPECT_EQ(controller().cards().size(), 1);
    controller().swipeEnded(61, model);
    EXPECT_TRUE(controller().cards().isEmpty());
}

using QuickAccessActions = QuickAccessFixture;

TEST_F(QuickAccessActions, SelectionRulesAndItsBar)
{
    for (int i = 0; i < 3; ++i)
        controller().show(capture());
    const QList<ThumbnailModel *> cards = controller().cards();
    const auto selected = [&] {
        QList<bool> flags;
        for (ThumbnailModel *model : cards)
            flags << model->selected();
        return flags;
    };
    struct Step
    {
        const char *name;
        int card;
        bool extend;
        QList<bool> expected;
    } steps[] = {
        {"plain select", 0, false, {true, false, false}},
        {"extend adds", 2, true, {true, false, true}},
        {"plain on one of several leaves it alone", 2, false, {false, false, true}},
        {"plain on the only selected deselects", 2, false, {false, false, false}},
        {"extend toggles on", 1, true, {false, true, false}},
        {"extend toggles off", 1, true, {false, false, false}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        controller().select(cards[step.card], step.extend);
        EXPECT_EQ(selected(), step.expected);
        EXPECT_EQ(controller().selectionBar() != nullptr, step.expected.contains(true));
    }
    controller().selectAll();
    ASSERT_TRUE(controller().selectionBar());
    EXPECT_EQ(qobject_cast<SelectionBar *>(controller().selectionBar()->contentWidget())->count(), 3);
    controller().dismissSelected();
    EXPECT_TRUE(controller().cards().isEmpty());
    EXPECT_EQ(controller().selectionBar(), nullptr);
}

TEST_F(QuickAccessActions, SaveShowsSavedOnceAndClosesAfterTheBadge)
{
    struct Case
    {
        QASaveBehavior behavior;
        bool stays;
    } cases[] = {{QASaveBehavior::close, false}, {QASaveBehavior::keep, true}};
    preferences.setQaAutoClose(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(enumLabel(c.behavior).toStdString());
        preferences.setQaSaveBehavior(c.behavior);
        const auto result = capture();
        controller().show(result);
        ThumbnailModel *model = controller().cards().last();
        controller().saveCards({model});
        ASSERT_TRUE(eventually([&] { return model->badge() == QStringLiteral("Saved"); }));
        controller().saveCards({model});
        ASSERT_TRUE(eventually([&] { return !model->busy(); }));
        advance(QuickAccessController::badgeDuration);
        EXPECT_EQ(controller().cards().contains(model), c.stays);
        EXPECT_TRUE(result->savedToExportLocation());
    }
    EXPECT_EQ(exported().size(), 2);
}

TEST_F(QuickAccessActions, CopyOfSeveralCardsPutsTheirFilesInStackOrder)
{
    controller().show(capture(40, 20));
    controller().show(capture(60, 20));
    controller().copyCards(controller().cards());
    ASSERT_TRUE(eventually([] {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data && data->urls().size() == 2;
    }));
    const QList<QUrl> urls = QGuiApplication::clipboard()->mimeData()->urls();
    EXPECT_EQ(*controller().cards()[0]->result()->fileURL(), urls[0]);
    EXPECT_EQ(*controller().cards()[1]->result()->fileURL(), urls[1]);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
    for (ThumbnailModel *model : controller().cards())
        EXPECT_EQ(model->badge(), QStringLiteral("Copied"));
}

TEST_F(QuickAccessActions, PinAndAnnotateHandTheCaptureOnAndFadeTheCard)
{
    controller().show(capture());
    controller().pin(controller().cards().first());
    EXPECT_EQ(log, QStringList{QStringLiteral("pin:400x200")});
    EXPECT_TRUE(controller().cards().isEmpty());

    const auto result = capture();
    controller().show(result);
    controller().annotate(controller().cards().first());
    ASSERT_EQ(editor.opened.size(), 1);
    EXPECT_EQ(editor.opened.first(), result);

    CaptureResult::Fields movie;
    movie.videoURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mov")));
    controller().show(capture(400, 200, 1, CaptureResult::Kind::area, movie));
    QSignalSpy video(&controller(), &QuickAccessController::videoEditorRequested);
    controller().annotate(controller().cards().first());
    ASSERT_EQ(video.count(), 1);
    EXPECT_EQ(editor.opened.size(), 1);
}

TEST_F(QuickAccessActions, UploadShowsLinkCopiedOnlyWhenALinkCameBack)
{
    uploads.configured = true;
    preferences.setQaSaveBehavior(QASaveBehavior::keep);
    for (bool succeeds : {true, false}) {
        uploads.uploadSucceeds = succeeds;
        controller().show(capture());
        ThumbnailModel *model = controller().cards().last();
        controller().upload(model);
        ASSERT_TRUE(eventually([&] { return !model->busy(); }));
        EXPECT_EQ(model->badge().has_value(), succeeds);
    }
}

TEST_F(QuickAccessActions, HoverButtonsFollowWhatIsAvailable)
{
    struct Case
    {
        const char *name;
        bool recording;
        bool editorAvailable;
        bool uploadConfigured;
        QStringList expected;
    } cases[] = {
        {"image, all there",
         false,
         true,
         true,
         {"Copy", "Save", "Annotate", "Pin to screen", "Upload & copy link", "Delete"}},
        {"image, no uploads", false, true, false, {"Copy", "Save", "Annotate", "Pin to screen", "Delete"}},
        {"image, no editor", false, false, false, {"Copy", "Save", "Pin to screen", "Delete"}},
        {"recording", true, true, false, {"Copy", "Save", "Trim", "Delete"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor.setAvailable(c.editorAvailable);
        uploads.configured = c.uploadConfigured;
        CaptureResult::Fields fields;
        if (c.recording)
            fields.videoURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.gif")));
        controller().show(capture(400, 200, 1, CaptureResult::Kind::area, fields));
        ThumbnailCard *card = viewOf(controller(), controller().cards().last());
        card->refreshActions();
        EXPECT_EQ(titles(*card), c.expected);
    }
}

TEST_F(QuickAccessActions, AnOpenCardOffersUploadOnceUploadsAreSetUp)
{
    uploads.configured = false;
    controller().show(capture());
    ThumbnailCard *card = viewOf(controller(), controller().cards().last());
    EXPECT_FALSE(titles(*card).contains(QStringLiteral("Upload & copy link")));
    uploads.configured = true;
    emit uploads.configurationChanged();
    EXPECT_TRUE(titles(*card).contains(QStringLiteral("Upload & copy link")));
}

TEST_F(QuickAccessActions, HoverButtonArrangementFitsTheCardHeight)
{
    struct Case
    {
        qreal height;
        int buttons;
        int rows;
        int size;
    } cases[] = {{160, 6, 2, 38}, {96, 5, 2, 38}, {95, 5, 1, 30},
                 {60, 4, 1, 30},  {41, 4, 1, 24}, {100, 3, 1, 38}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        const ThumbnailCard::Arrangement arrangement = ThumbnailCard::arrangement(c.height, c.buttons);
        EXPECT_EQ(arrangement.rows, c.rows);
        EXPECT_EQ(arrangement.buttonSize, c.size);
    }
}

TEST(ThumbnailCardInfo, TooltipNamesSizeAndFormatOrLength)
{
    const auto image = capture(2880, 1800, 2);
    EXPECT_EQ(ThumbnailCard::infoText(*image, FileFormat::png), QStringLiteral("2880 × 1800 · PNG"));
    EXPECT_EQ(ThumbnailCard::infoText(*image, FileFormat::heic), QStringLiteral("2880 × 1800 · HEIC"));
    CaptureResult::Fields movie;
    movie.videoURL = QUrl::fromLocalFile(QStringLiteral("/tmp/x/clip.mov"));
    movie.duration = 65.7;
    EXPECT_EQ(ThumbnailCard::infoText(*capture(10, 10, 1, CaptureResult::Kind::area, movie), FileFormat::png),
              QStringLiteral("1:05 · MOV"));
    movie.duration.reset();
    EXPECT_EQ(ThumbnailCard::infoText(*capture(10, 10, 1, CaptureResult::Kind::area, movie), FileFormat::png),
              QStringLiteral("0:00 · MOV"));
}

TEST_F(QuickAccessActions, DeleteTrashesTheSavedFileOrKeepsTheCardWhenItCannot)
{
    // A home without its data folder has no trash folder, like a volume without one.
    const QByteArray home = qgetenv("HOME");
    const QString workingDirectory = QDir::currentPath();
    qputenv("HOME", dir.path().toUtf8());
    QDir::setCurrent(dir.path());
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    struct Case
    {
        const char *name;
        bool refused;
    } cases[] = {{"no trash folder", true}, {"trash available", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.refused)
            QDir().mkpath(dataHome);
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        CaptureResult::Fields fields;
        fields.fileURL = QUrl::fromLocalFile(path);
        controller().show(capture(400, 200, 1, CaptureResult::Kind::area, fields));
        ThumbnailModel *model = controller().cards().last();
        controller().deleteCard(model);
        EXPECT_EQ(QFile::exists(path), c.refused);
        EXPECT_EQ(controller().cards().contains(model), c.refused);
        EXPECT_EQ(model->failure().has_value(), c.refused);
    }
    QDir::setCurrent(workingDirectory);
    qputenv("HOME", home);
}

TEST_F(QuickAccessActions, TwoFingerSwipeMovesTheCardAndAWheelNeverDoes)
{
    preferences.setQaPosition(QAPosition::bottomRight);
    controller().show(capture());
    ThumbnailModel *model = controller().cards().first();
    ThumbnailCard *card = viewOf(controller(), model);
    const QPointF at = card->cardRect().center();
    const auto scroll = [&](QPoint pixels, Qt::ScrollPhase phase) {
        QWheelEvent event(at, card->mapToGlobal(at), pixels, pixels * 4, Qt::NoButton, Qt::NoModifier, phase,
                          false);
        QApplication::sendEvent(card, &event);
    };
    struct Case
    {
        const char *name;
        QList<QPair<QPoint, Qt::ScrollPhase>> events;
        double offsetBeforeEnd;
    } cases[] = {
        {"mostly vertical start does not move", {{{2, 10}, Qt::ScrollBegin}, {{0, 10}, Qt::ScrollUpdate}}, 0},
        {"horizontal keeps going when vertical",
         {{{10, 2}, Qt::ScrollBegin}, {{0, 20}, Qt::ScrollUpdate}, {{5, 0}, Qt::ScrollUpdate}},
         15},
        {"momentum changes nothing", {{{10, 0}, Qt::ScrollBegin}, {{40, 0}, Qt::ScrollMomentum}}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[pixels, phase] : c.events)
            scroll(pixels, phase);
        EXPECT_EQ(model->swipeOffset(), c.offsetBeforeEnd);
        scroll({}, Qt::ScrollEnd);
        EXPECT_EQ(model->swipeOffset(), 0);
    }
    QWheelEvent wheel(at, card->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(card, &wheel);
    EXPECT_EQ(model->swipeOffset(), 0);
    scroll({30, 0}, Qt::ScrollBegin);
    scroll({40, 0}, Qt::ScrollUpdate);
    scroll({}, Qt::ScrollEnd);
    EXPECT_TRUE(controller().cards().isEmpty());
}
