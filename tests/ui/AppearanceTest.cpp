// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeDesktopSettings.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"
#include "ui/HUDBackground.h"
#include "ui/KitAppearance.h"
#include "ui/KitStyle.h"
#include "ui/ScreenToastView.h"
#include "ui/SegmentButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"
#include "ui/ToastView.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(KitAppearanceTest, TheWholeApplicationFollowsTheDesktopsSchemeLive)
{
    FakeDesktopSettings desktop;
    desktop.dark = false;
    const QPalette before = QApplication::palette();
    {
        KitAppearance appearance(&desktop);
        appearance.install();
        EXPECT_TRUE(qobject_cast<KitStyle *>(QApplication::style()));
        EXPECT_EQ(appearance.scheme(), Theme::Scheme::light);
        EXPECT_FALSE(Theme::isDark(QApplication::palette()));

        SegmentButton shown(QStringLiteral("PNG"), false);
        QComboBox standard;
        shown.resize(100, 24);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        PaintCounter counter;
        shown.installEventFilter(&counter);
        QSignalSpy schemes(&appearance, &KitAppearance::schemeChanged);

        desktop.dark = true;
        desktop.announce();
        ASSERT_EQ(schemes.count(), 1);
        EXPECT_EQ(appearance.scheme(), Theme::Scheme::dark);
        const QPalette dark = QApplication::palette();
        EXPECT_TRUE(Theme::isDark(dark));
        ASSERT_EVENTUALLY_TRUE(Theme::isDark(standard.palette())) << "Qt's own controls follow as well";
        // The palette is complete: disabled text differs from active text, and outlines stand out.
        EXPECT_NE(dark.color(QPalette::Disabled, QPalette::WindowText), dark.color(QPalette::WindowText));
        EXPECT_GT(dark.color(QPalette::Mid).lightness(), dark.color(QPalette::Window).lightness() + 20);
        ASSERT_EVENTUALLY_TRUE(counter.paints > 0);

        desktop.announce(); // nothing changed
        EXPECT_EQ(schemes.count(), 1);

        // The desktop's accent reaches every control that draws with it.
        desktop.accent = 0xEC4899;
        desktop.announce();
        EXPECT_EQ(Theme::hexFromColor(QApplication::palette().color(QPalette::Highlight)), 0xEC4899u);
        EXPECT_EQ(Theme::hexFromColor(Theme::accent()), 0xEC4899u);
        EXPECT_EQ(schemes.count(), 1) << "an accent change is no change of scheme";
    }
    EXPECT_EQ(QApplication::palette(), before) << "the application gets its own palette back";
    EXPECT_FALSE(qobject_cast<KitStyle *>(QApplication::style()));
}

TEST(KitAppearanceTest, CompletePalettesOfBothSchemes)
{
    const QPalette::ColorRole roles[] = {QPalette::Window,
                                         QPalette::WindowText,
                                         QPalette::Base,
                                         QPalette::AlternateBase,
                                         QPalette::Text,
                                         QPalette::Button,
                                         QPalette::ButtonText,
                                         QPalette::Light,
                                         QPalette::Midlight,
                                         QPalette::Mid,
                                         QPalette::Dark,
                                         QPalette::Shadow,
                                         QPalette::Highlight,
                                         QPalette::HighlightedText,
                                         QPalette::ToolTipBase,
                                         QPalette::ToolTipText,
                                         QPalette::PlaceholderText,
                                         QPalette::Link,
                                         QPalette::BrightText};
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        SCOPED_TRACE(int(scheme));
        const QPalette palette = Theme::paletteFor(scheme, QColor(0x2F, 0x9B, 0xFF));
        EXPECT_EQ(Theme::isDark(palette), scheme == Theme::Scheme::dark);
        for (const QPalette::ColorRole role : roles) {
            SCOPED_TRACE(int(role));
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                EXPECT_TRUE(palette.isBrushSet(group, role));
        }
        const int window = palette.color(QPalette::Window).lightness();
        EXPECT_GT(std::abs(palette.color(QPalette::Dark).lightness() - window), 40) << "outlines show";
        const int text = palette.color(QPalette::WindowText).lightness();
        const int disabled = palette.color(QPalette::Disabled, QPalette::WindowText).lightness();
        EXPECT_LT(std::abs(disabled - window), std::abs(text - window)) << "disabled text is dimmer";
    }
}

// Renders a widget on transparency; the outermost ring of pixels must be (nearly) clear, or the
// shadow was cut at the widget's edge.
int edgeAlpha(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    int most = 0;
    for (int x = 0; x < image.width(); ++x)
        most = std::max({most, qAlpha(image.pixel(x, 0)), qAlpha(image.pixel(x, image.height() - 1))});
    for (int y = 0; y < image.height(); ++y)
        most = std::max({most, qAlpha(image.pixel(0, y)), qAlpha(image.pixel(image.width() - 1, y))});
    return most;
}

TEST(ShadowRoom, NoShadowIsCutAtTheEdgeInEitherScheme)
{
    qputenv("QUILLO_REDUCE_MOTION", "1");
    const auto cleanup = qScopeGuard([] {
        qunsetenv("QUILLO_REDUCE_MOTION");
        Theme::setSchemeOverride(std::nullopt);
    });
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        SCOPED_TRACE(int(scheme));
        Theme::setSchemeOverride(scheme);
        {
            SCOPED_TRACE("screen toast");
            ScreenToastView toast(QStringLiteral("Copied to clipboard"), std::nullopt,
                                  QStringLiteral("doc.on.doc"), std::nullopt);
            toast.adjustSize();
            EXPECT_LE(edgeAlpha(toast), 1);
        }
        {
            SCOPED_TRACE("HUD background with a small margin");
            HUDBackground glass(14, true, 16);
            glass.resize(glass.contentsMargins().left() + glass.contentsMargins().right() + 120,
                         glass.contentsMargins().top() + glass.contentsMargins().bottom() + 40);
            EXPECT_LE(edgeAlpha(glass), 1);
        }
        {
            SCOPED_TRACE("in-window toast");
            ManualScheduler clock;
            ToastCenter center(clock);
            QWidget window;
            window.resize(400, 300);
            ToastView view(center, &window, 10);
            center.show(QStringLiteral("Preset saved"));
            view.setPresence(1);
            EXPECT_LE(edgeAlpha(view), 1);
        }
    }
}

TEST(ToastReplacement, TheNewMessageEntersWhileTheOldOneLeaves)
{
    qputenv("QUILLO_REDUCE_MOTION", "0");
    const auto cleanup = qScopeGuard([] { qunsetenv("QUILLO_REDUCE_MOTION"); });
    ManualScheduler clock;
    ToastCenter center(clock);
    QWidget window;
    window.resize(400, 300);
    ToastView view(center, &window);
    center.show(QStringLiteral("Copied"));
    ASSERT_EVENTUALLY_EQ(view.presence(), 1.0);
    center.show(QStringLiteral("Saved"));
    // No waiting for the old capsule: the new one is on its way in at once.
    EXPECT_EQ(view.shownMessage(), std::optional<QString>(QStringLiteral("Saved")));
    EXPECT_EQ(view.leavingMessage(), std::optional<QString>(QStringLiteral("Copied")));
    ASSERT_EVENTUALLY_TRUE(view.presence() > 0.2 && view.leavingPresence() > 0.05);
    ASSERT_EVENTUALLY_TRUE(!view.leavingMessage().has_value());
    ASSERT_EVENTUALLY_EQ(view.presence(), 1.0);
    clock.advance(1400);
    ASSERT_EVENTUALLY_TRUE(!view.isVisibleTo(&window));
}

TEST(ToastDetail, LongDetailIsClippedToTwoLinesInOnePass)
{
    const QFont font = Theme::systemFont(11);
    const QFontMetricsF metrics(font);
    const auto lineCount = [&font](const QString &text) {
        QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(320);
            ++lines;
        }
        layout.endLayout();
        return lines;
    };
    struct Case
    {
        const char *name;
        QString text;
        bool clipped;
    };
    const Case cases[] = {
        {"short", QStringLiteral("Screen Recording.mp4"), false},
        {"empty", QString(), false},
        {"many words", QStringLiteral("word ").repeated(4000), true},
        {"one endless word", QStringLiteral("x").repeated(20000), true},
        {"line breaks", QStringLiteral("first\nsecond\nthird\nfourth"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ScreenToastView::clippedDetail(c.text, font, 320);
        if (!c.clipped) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_LE(lineCount(shown), 2);
        EXPECT_TRUE(c.text.startsWith(shown.section(QLatin1Char('\n'), 0, 0).trimmed()));
    }
}

} // namespace
