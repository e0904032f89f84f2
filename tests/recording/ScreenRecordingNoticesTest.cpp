// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The recording's notices on the one on-screen toast: what a start says all at once is each seen in turn,
// and every symbol they name is drawn.
#include "recording/ScreenRecordingNotices.h"

#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "ui/HUDWindow.h"
#include "ui/IconLibrary.h"
#include "ui/ScreenToast.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace quillo {
namespace {

class ScreenRecordingNoticesTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("QUILLO_REDUCE_MOTION", "1"); }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    // The title on the toast now; empty when none shows.
    QString shownTitle() const
    {
        HUDWindow *panel = toast.current();
        if (!panel || !panel->isVisible())
            return {};
        // The first label with text: the symbol is a label too.
        for (const QLabel *label : panel->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                return label->text();
        return {};
    }

    ManualScheduler clock;
    test::FakeWindowSystem windows;
    ScreenToast toast{clock, windows};
    ScreenRecordingNotices notices{toast, clock, nullptr};
};

// A start with sound, keystrokes and the webcam asked for and none there says three things in one turn.
TEST_F(ScreenRecordingNoticesTest, NoticesOfOneTurnAreEachShownForTheirTime)
{
    const double seconds = RecordingNotices::noticeSeconds;
    notices.show(QStringLiteral("No sound server"), QStringLiteral("Recording without sound."),
                 QStringLiteral("speaker.slash"), seconds);
    notices.show(QStringLiteral("Only shortcuts are shown"), QStringLiteral("Typed text is left out."),
                 QStringLiteral("keyboard"), seconds);
    notices.show(QStringLiteral("No camera found"), QStringLiteral("Recording without the webcam."),
                 QStringLiteral("video.slash"), seconds);
    const qint64 each = qint64(seconds * 1000);
    for (const char *title : {"No sound server", "Only shortcuts are shown", "No camera found"}) {
        SCOPED_TRACE(title);
        clock.advance(0);
        EXPECT_EQ(shownTitle(), QString::fromUtf8(title));
        clock.advance(each - 1);
        EXPECT_EQ(shownTitle(), QString::fromUtf8(title)) << "for its whole time";
        clock.advance(1);
    }
    EXPECT_EQ(shownTitle(), QString());

    // A later turn's notice replaces what is shown and what still waits, as a new toast always did.
    notices.show(QStringLiteral("First"), std::nullopt, QStringLiteral("video.fill"), seconds);
    notices.show(QStringLiteral("Waiting"), std::nullopt, QStringLiteral("video.fill"), seconds);
    clock.advance(1000);
    notices.show(QStringLiteral("Later"), std::nullopt, QStringLiteral("video.fill"), seconds);
    EXPECT_EQ(shownTitle(), QStringLiteral("Later"));
    clock.advance(each);
    EXPECT_EQ(shownTitle(), QString()) << "what waited was dropped";
    clock.advance(10000);
    EXPECT_EQ(shownTitle(), QString());

    // Dismissed: nothing of the turn comes back.
    notices.show(QStringLiteral("Encoding GIF…"), std::nullopt, QStringLiteral("photo.stack"), 30);
    notices.show(QStringLiteral("Waiting"), std::nullopt, QStringLiteral("video.fill"), seconds);
    notices.dismiss();
    clock.advance(40000);
    EXPECT_EQ(shownTitle(), QString());
}

TEST_F(ScreenRecordingNoticesTest, EverySymbolOfTheRecordingsNoticesIsDrawn)
{
    for (const char *symbol : {"speaker.slash", "mic.slash", "video.slash", "keyboard", "video.fill",
                               "photo.stack", "exclamationmark.triangle"}) {
        SCOPED_TRACE(symbol);
        EXPECT_FALSE(IconLibrary::pixmap(QString::fromLatin1(symbol), 17, Qt::black).isNull());
    }
}

} // namespace
} // namespace quillo
