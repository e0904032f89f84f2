// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FrozenScreenColorSampler.h"
#include "capture/FakeScreenBackends.h"
#include "editor/ScreenColorSamplerSurface.h"
#include "support/FakeWindowSystem.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace quillo;
using namespace quillo::test;

namespace {

class FrozenScreenColorSamplerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QSize pixels = screen->geometry().size() * 2;
        // Left half red, right half blue, at two pixels per point.
        QImage display(pixels, QImage::Format_ARGB32_Premultiplied);
        display.fill(QColor(0x20, 0x40, 0xF0));
        QPainter(&display).fillRect(QRect(0, 0, pixels.width() / 2, pixels.height()),
                                    QColor(0xE0, 0x10, 0x10));
        grabber.displays.insert(screen->name(), display);
    }

    // Starts a pick whose answer lands in answers.
    void pick()
    {
        sampler.sample(&context, [this](std::optional<quint32> color) { answers.append(color); });
    }
    ScreenColorSamplerSurface *surface()
    {
        return sampler.surfaces().isEmpty() ? nullptr : sampler.surfaces().first();
    }

    FakeScreenGrabber grabber;
    test::FakeWindowSystem windows;
    FrozenScreenColorSampler sampler{grabber, windows};
    QObject context;
    QList<std::optional<quint32>> answers;
};

TEST_F(FrozenScreenColorSamplerTest, aClickPicksThePixelOfTheFrozenScreen)
{
    struct Case
    {
        const char *name;
        double x; // fraction of the width
        quint32 color;
    };
    for (const Case c : {Case{"left", 0.25, 0xE01010}, Case{"right", 0.75, 0x2040F0}}) {
        SCOPED_TRACE(c.name);
        answers.clear();
        pick();
        ASSERT_NE(surface(), nullptr);
        const QPoint point(int(surface()->width() * c.x), surface()->height() / 2);
        QTest::mouseMove(surface(), point);
        QTest::mouseClick(surface(), Qt::LeftButton, {}, point);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.first(), c.color);
        EXPECT_EQ(surface(), nullptr);
    }
}

TEST_F(FrozenScreenColorSamplerTest, escapeOrAFailedGrabCancels)
{
    pick();
    ASSERT_NE(surface(), nullptr);
    QTest::keyClick(surface(), Qt::Key_Escape);
    EXPECT_EQ(answers, (QList<std::optional<quint32>>{std::nullopt}));

    grabber.failure = ScreenGrabError{ScreenGrabError::Kind::refused, QStringLiteral("no")};
    pick();
    EXPECT_EQ(surface(), nullptr);
    EXPECT_EQ(answers, (QList<std::optional<quint32>>{std::nullopt, std::nullopt}));
}

TEST_F(FrozenScreenColorSamplerTest, aNewPickCancelsTheOldOneAndAGoneContextHearsNothing)
{
    pick();
    pick();
    EXPECT_EQ(answers, (QList<std::optional<quint32>>{std::nullopt}));
    EXPECT_EQ(sampler.surfaces().size(), 1);

    auto *gone = new QObject;
    int calls = 0;
    sampler.sample(gone, [&calls](std::optional<quint32>) { ++calls; });
    delete gone;
    QTest::keyClick(surface(), Qt::Key_Escape);
    EXPECT_EQ(calls, 0);
}

} // namespace
