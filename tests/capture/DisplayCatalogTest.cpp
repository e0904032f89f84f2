// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/DisplayCatalog.h"
#include "FakeScreenBackends.h"
#include "capture/ScreenDisplayCatalog.h"
#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

DisplayInfo display(quint32 id, QRectF frame)
{
    DisplayInfo info;
    info.id = id;
    info.frame = frame;
    info.scale = 1;
    info.name = QStringLiteral("D%1").arg(id);
    return info;
}

// The primary display L, and R to its right, smaller and lower.
const QList<DisplayInfo> sideBySide{display(1, {0, 0, 1920, 1080}), display(2, {1920, 300, 1280, 720})};

TEST(DisplayCatalogTest, TheDisplayTheUserIsAtFallsBackWithoutThePointer)
{
    struct Case
    {
        const char *name;
        std::optional<QPointF> pointer;
        std::optional<QRectF> activeWindow;
        std::optional<quint32> expected;
    } cases[] = {
        {"pointer on L", QPointF(900, 500), std::nullopt, 1},
        {"pointer on R", QPointF(2500, 600), std::nullopt, 2},
        {"pointer on R's first column", QPointF(1920, 300), std::nullopt, 2},
        {"pointer beside R, on no display: the primary", QPointF(2500, 100), std::nullopt, 1},
        {"the pointer wins over the active window", QPointF(100, 100), QRectF(2000, 400, 600, 400), 1},
        {"no pointer: the active window's display", std::nullopt, QRectF(2000, 400, 600, 400), 2},
        {"no pointer: the display holding the window's centre", std::nullopt, QRectF(1600, 400, 800, 300), 2},
        {"no pointer, window centre on no display: the primary", std::nullopt, QRectF(2000, 0, 400, 200), 1},
        {"neither: the primary", std::nullopt, std::nullopt, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DisplayInfo> chosen =
            DisplayCatalog::displayFor(sideBySide, c.pointer, c.activeWindow);
        ASSERT_EQ(chosen.has_value(), c.expected.has_value());
        EXPECT_EQ(chosen->id, *c.expected);
    }
    EXPECT_FALSE(DisplayCatalog::displayFor({}, QPointF(0, 0), std::nullopt)) << "no displays, no answer";
}

// Answers a fixed pointer position and counts the reads.
class PointerWindowSystem final : public WindowSystem
{
public:
    bool compositorActive() const override { return false; }
    void makeOmnipresent(QWindow &) override {}
    std::optional<QPointF> pointerPosition() const override
    {
        ++reads;
        return position;
    }
    Qt::KeyboardModifiers keyboardModifiers() const override { return {}; }
    Qt::WindowFlags coverFlags() const override { return {}; }
    QRect coverPlace(const QRect &frame) const override { return frame; }
    void coverDisplay(QWindow &) override {}
    std::optional<QRect> readyPlace(const QRect &) const override { return std::nullopt; }
    Qt::WindowFlags panelFlags(Panel) const override { return {}; }
    void takeInput(QWindow &, bool, InputAnswer answer) override { answer(InputGrant::held); }
    void releaseInput(QWindow &) override {}

    std::optional<QPointF> position;
    mutable int reads = 0;
};

TEST(DisplayCatalogTest, ThePointerIsReadOnlyWhereTheSessionAllowsIt)
{
    PointerWindowSystem windowSystem;
    windowSystem.position = QPointF(-100000, -100000);
    test::FakeWindowList windows;
    PlatformCapabilities capabilities;
    capabilities.windowList = true;
    {
        const ScreenDisplayCatalog catalog(&windowSystem, &windows, capabilities);
        ASSERT_TRUE(catalog.displayUnderPointer());
        EXPECT_EQ(windowSystem.reads, 0) << "read although the session has no pointer reads";
    }
    capabilities.pointerPosition = true;
    const ScreenDisplayCatalog catalog(&windowSystem, &windows, capabilities);
    const std::optional<DisplayInfo> under = catalog.displayUnderPointer();
    EXPECT_EQ(windowSystem.reads, 1);
    ASSERT_TRUE(under);
    EXPECT_EQ(under->id, catalog.displays().first().id);
    EXPECT_EQ(catalog.display(under->id), under);
    EXPECT_FALSE(catalog.display(under->id + 1));
}

} // namespace
} // namespace quillo
