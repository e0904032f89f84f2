// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColorWell.h"
#include "ui/GhostButtonStyle.h"
#include "ui/HCheckmarkBox.h"
#include "ui/HPopup.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/HToggle.h"
#include "ui/HoverFill.h"
#include "ui/IconButtonStyle.h"
#include "ui/KitStyle.h"
#include "ui/ModeTile.h"
#include "ui/SegmentButton.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Fixed answers for the animations: the quick spring settles fast and never overshoots.
class ReducedMotion : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("QUILLO_REDUCE_MOTION", "1"); }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }
};

QRect handleRect(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// What a control draws, on a transparent background (grab() would fill a window's background).
QImage renderClear(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

const QStringList sizes = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"),
                           QStringLiteral("XL")};

using SliderClicks = ReducedMotion;

TEST_F(SliderClicks, AClickOnATickLabelsColumnLandsOnThatTickWithOneEditingEnded)
{
    HSlider slider(0, 0, 3, 1.0, sizes, 240);
    slider.show();
    QSlider *track = slider.slider();
    for (int tick = 0; tick < sizes.size(); ++tick) {
        SCOPED_TRACE(sizes[tick].toStdString());
        // Start away from the tick, so that landing on it is a change.
        slider.setValue(tick == 3 ? 0 : 3);
        QSignalSpy ended(&slider, &HSlider::editingEnded);
        QLabel *label = slider.tickLabels()[tick];
        const QPoint at(track->mapFrom(&slider, label->geometry().center()).x(), track->height() / 2);
        QTest::mouseClick(track, Qt::LeftButton, {}, at);
        EXPECT_EQ(slider.value(), tick);
        EXPECT_EQ(ended.count(), 1);
    }
}

TEST_F(SliderClicks, AClickOnAContinuousTrackPutsTheKnobUnderThePointer)
{
    for (const double fraction : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(fraction);
        HSlider slider(0.2, 0, 1, std::nullopt, {}, 300);
        slider.show();
        QSlider *track = slider.slider();
        QSignalSpy ended(&slider, &HSlider::editingEnded);
        const QPoint at(int(track->width() * fraction), track->height() / 2);
        QTest::mouseClick(track, Qt::LeftButton, {}, at);
        EXPECT_TRUE(handleRect(track).contains(at)) << "the knob is where the click was";
        EXPECT_NEAR(slider.value(), fraction, 0.06);
        EXPECT_EQ(ended.count(), 1);
    }
}

TEST_F(SliderClicks, KeysMoveOneStepOrAPageWithOneEditingEndedEach)
{
    struct Case
    {
        const char *name;
        std::optional<double> step;
        double start;
        Qt::Key key;
        double expected;
    };
    const Case cases[] = {
        {"continuous right: 1 %", std::nullopt, 0.5, Qt::Key_Right, 0.51},
        {"continuous left: 1 %", std::nullopt, 0.5, Qt::Key_Left, 0.49},
        {"continuous page up: 10 %", std::nullopt, 0.5, Qt::Key_PageUp, 0.6},
        {"continuous page down: 10 %", std::nullopt, 0.5, Qt::Key_PageDown, 0.4},
        {"stepped right: one tick", 1.0, 1, Qt::Key_Right, 2},
        {"stepped left: one tick", 1.0, 1, Qt::Key_Left, 0},
        {"stepped at the end stays", 1.0, 3, Qt::Key_Right, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HSlider slider(c.start, 0, c.step ? 3 : 1, c.step, c.step ? sizes : QStringList());
        slider.show();
        QSignalSpy ended(&slider, &HSlider::editingEnded);
        QTest::keyClick(slider.slider(), c.key);
        EXPECT_NEAR(slider.value(), c.expected, 1e-9);
        EXPECT_EQ(ended.count(), c.expected == c.start ? 0 : 1);
    }
}

// A wheel turned over a value control on a page being scrolled must leave its value alone: only a control
// the user focused takes the wheel (one notch, one edit); otherwise the page scrolls.
TEST_F(SliderClicks, TheWheelEditsAValueControlOnlyWhileItHasTheFocus)
{
    struct Case
    {
        const char *name;
        bool slider; // else a popup
        bool focused;
    };
    const Case cases[] = {
        {"unfocused slider: the page scrolls", true, false},
        {"focused slider: one step", true, true},
        {"unfocused popup: the page scrolls", false, false},
        {"focused popup: the next option", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea page;
        page.resize(300, 200);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // What the keyboard is on while the user reads down the page.
        auto *field = new QLineEdit;
        column->addWidget(field);
        auto *slider = c.slider ? new HSlider(1, 0, 3, 1.0, sizes, 240) : nullptr;
        auto *popup = c.slider
                          ? nullptr
                          : new HPopup(
                                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                QStringLiteral("A"), [](const QVariant &v) { return v.toString(); }, 120);
        column->addWidget(c.slider ? static_cast<QWidget *>(slider) : popup);
        column->addSpacing(2000);
        page.setWidgetResizable(true);
        page.setWidget(content);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QWidget *target = c.slider ? static_cast<QWidget *>(slider->slider()) : popup;
        ASSERT_GT(page.verticalScrollBar()->maximum(), 0) << "the page is taller than its window";
        (c.focused ? target : field)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(target->hasFocus(), c.focused);
        int edits = 0;
        int ended = 0;
        if (slider) {
            QObject::connect(slider, &HSlider::valueChanged, [&] { ++edits; });
            QObject::connect(slider, &HSlider::editingEnded, [&] { ++ended; });
        } else {
            QObject::connect(popup, &HPopup::selectionChanged, [&] { ++edits; });
        }

        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);

        EXPECT_EQ(edits, c.focused ? 1 : 0);
        if (slider) {
            EXPECT_EQ(ended, c.focused ? 1 : 0);
        }
        EXPECT_EQ(page.verticalScrollBar()->value() > 0, !c.focused);
    }
}

TEST_F(SliderClicks, TickLabelsDimWhenTheSliderIsDisabled)
{
    QWidget parent;
    auto *slider = new HSlider(1, 0, 3, 1.0, sizes, 240, &parent);
    const auto shown = [](QLabel *label) {
        return label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                      QPalette::WindowText);
    };
    const QColor highlighted = shown(slider->tickLabels()[1]);
    const QColor plain = shown(slider->tickLabels()[0]);
    parent.setEnabled(false);
    for (QLabel *label : slider->tickLabels())
        EXPECT_LT(shown(label).alphaF(), std::min(highlighted.alphaF(), plain.alphaF()));
}

using KitControls = ReducedMotion;

TEST_F(KitControls, AModeTileSaysComingLaterOnlyForItsOwnState)
{
    struct Case
    {
        const char *name;
        bool tileDisabled;
        bool parentDisabled;
        const char *tip;
    };
    const Case cases[] = {
        {"available", false, false, "Area"},
        {"in a disabled bar", false, true, "Area"},
        {"not available yet", true, false, "Coming later"},
        {"not available, in a disabled bar", true, true, "Coming later"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget bar;
        auto *tile = new ModeTile(QStringLiteral("rectangle.dashed"), QStringLiteral("Area"), false,
                                  c.tileDisabled, &bar);
        bar.setEnabled(!c.parentDisabled);
        EXPECT_EQ(tile->toolTip(), QLatin1String(c.tip));
        EXPECT_EQ(tile->isDisabled(), c.tileDisabled);
        bar.setEnabled(true);
        EXPECT_EQ(tile->toolTip(), QLatin1String(c.tip));
    }
}

TEST_F(KitControls, SegmentsAreCheckableAndTheArrowsChooseANeighbour)
{
    struct Case
    {
        const char *name;
        bool fill;
        int from;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {"right", true, 0, Qt::Key_Right, 1},        {"down", false, 1, Qt::Key_Down, 2},
        {"left", false, 1, Qt::Key_Left, 0},         {"up", true, 2, Qt::Key_Up, 1},
        {"past the end", true, 2, Qt::Key_Right, 2}, {"before the start", false, 0, Qt::Key_Left, 0},
    };
    const QVariantList options = {QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("HEIC")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HSegmented segmented(
            options, options[c.from], [](const QVariant &v) { return v.toString(); }, c.fill);
        segmented.show();
        QApplication::setActiveWindow(&segmented);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&segmented));
        QAbstractButton *start = segmented.segments()[c.from];
        start->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < options.size(); ++i) {
            QAbstractButton *segment = segmented.segments()[i];
            EXPECT_TRUE(segment->isCheckable());
            EXPECT_EQ(segment->isChecked(), i == c.from);
        }
        QSignalSpy chosen(&segmented, &HSegmented::selectionChanged);
        QTest::keyClick(start, c.key);
        EXPECT_EQ(segmented.selectedIndex(), c.expected);
        EXPECT_EQ(chosen.count(), c.expected == c.from ? 0 : 1);
        EXPECT_TRUE(segmented.segments()[c.expected]->hasFocus());
        EXPECT_TRUE(segmented.segments()[c.expected]->isChecked());
        // A click on the selected segment does not uncheck it.
        segmented.segments()[c.expected]->click();
        EXPECT_TRUE(segmented.segments()[c.expected]->isChecked());
    }
}

TEST_F(KitControls, ThePlainSegmentedControlIsOneJoinedControlWithAFilledSelection)
{
    const QVariantList options = {QStringLiteral("Light"), QStringLiteral("Dark")};
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        SCOPED_TRACE(int(scheme));
        Theme::setSchemeOverride(scheme);
        HSegmented segmented(
            options, options[1], [](const QVariant &v) { return v.toString(); }, false);
        segmented.adjustSize();
        const QImage image = segmented.grab().toImage();
        QAbstractButton *selected = segmented.segments()[1];
        QAbstractButton *other = segmented.segments()[0];
        // Between the segments lies the control's own track, not the window.
        const QPoint gap((other->geometry().right() + selected->geometry().left()) / 2, image.height() / 2);
        EXPECT_GT(image.pixelColor(gap).alpha(), 0);
        const QColor chosen = image.pixelColor(selected->geometry().topLeft() + QPoint(3, 3));
        EXPECT_EQ(Theme::hexFromColor(chosen), Theme::hexFromColor(Theme::highlight()));
    }
    Theme::setSchemeOverride(std::nullopt);
}

TEST_F(KitControls, ToggleSwitchesOnClickAndSpaceAndFollowsTheProgramAtOnce)
{
    HToggle toggle(QStringLiteral("Play sounds"));
    toggle.resize(220, toggle.sizeHint().height());
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.rect().center());
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(toggle.knobPosition() - 1) < 1e-6; }, 2000));
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 2);
    toggle.setChecked(true);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 1.0) << "a value set by the program does not animate";
    // The knob sits at the trailing edge when on.
    const QImage image = toggle.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 8, image.height() / 2), QColor(Qt::white));
}

TEST_F(KitControls, CheckmarkBoxFillsAndDrawsItsTick)
{
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        SCOPED_TRACE(int(scheme));
        Theme::setSchemeOverride(scheme);
        HCheckmarkBox box(false);
        const QImage off = renderClear(box);
        box.setOn(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(box.progress() - 1) < 1e-6; }, 2000));
        const QImage on = renderClear(box);
        // Off: a faint fill with a visible edge; on: the accent fill with a white tick in it.
        EXPECT_GT(off.pixelColor(0, 9).alpha(), off.pixelColor(9, 9).alpha()) << "the edge shows";
        const QColor corner = on.pixelColor(4, 4);
        EXPECT_GT(corner.alpha(), 240);
        EXPECT_LT(std::abs(corner.hueF() - Theme::accent().hueF()), 0.05);
        EXPECT_EQ(on.pixelColor(7, 12), QColor(Qt::white)) << "the tick's lower bend";
        EXPECT_NE(off.pixelColor(7, 12), QColor(Qt::white));
    }
    Theme::setSchemeOverride(std::nullopt);
}

TEST_F(KitControls, HoverFillShowsOnlyWhileHoveredAndEnabled)
{
    QLabel row(QStringLiteral("A row"));
    row.resize(120, 26);
    HoverFill *fill = HoverFill::apply(&row, 6);
    const auto centreAlpha = [&row] { return renderClear(row).pixelColor(100, 13).alpha(); };
    EXPECT_EQ(centreAlpha(), 0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(fill->progress() - 1) < 1e-6; }, 2000));
    EXPECT_GT(centreAlpha(), 0);
    fill->setEnabled(false);
    EXPECT_EQ(centreAlpha(), 0);
    fill->setEnabled(true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fill->progress() < 1e-6; }, 2000));
    EXPECT_FALSE(fill->isHovered());
    EXPECT_EQ(centreAlpha(), 0);
}

TEST_F(KitControls, PopupReportsOnlyTheUsersNewChoice)
{
    const QVariantList options = {QStringLiteral("Desktop"), QStringLiteral("Pictures")};
    HPopup popup(
        options, QStringLiteral("Documents"), [](const QVariant &v) { return v.toString(); }, 140);
    EXPECT_EQ(popup.currentIndex(), -1) << "a selection not among the options shows no item";
    EXPECT_GE(popup.minimumWidth(), 140);
    QSignalSpy chosen(&popup, &HPopup::selectionChanged);
    popup.setSelection(options[0]);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(popup.currentText(), QStringLiteral("Desktop"));
    emit popup.activated(1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0], options[1]);
    emit popup.activated(1);
    EXPECT_EQ(chosen.count(), 1);
}

// Each control, once with focus from the keyboard and once with focus from the pointer: only the
// first shows a ring.
TEST_F(KitControls, KeyboardFocusShowsARingOnEveryControl)
{
    struct Case
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
    };
    const Case cases[] = {
        {"ghost button",
         [](QWidget *p) {
             return new StyledButton(std::make_unique<GhostButtonStyle>(8, 28, false),
                                     QStringLiteral("Cancel"), p);
         }},
        {"icon button",
         [](QWidget *p) {
             auto *b = new StyledButton(std::make_unique<IconButtonStyle>(28, false), {}, p);
             b->setSymbol(QStringLiteral("trash"));
             return b;
         }},
        {"toggle", [](QWidget *p) { return new HToggle(QStringLiteral("Sounds"), p); }},
        {"segment", [](QWidget *p) { return new SegmentButton(QStringLiteral("PNG"), false, p); }},
        {"mode tile",
         [](QWidget *p) {
             return new ModeTile(QStringLiteral("rectangle.dashed"), QStringLiteral("Area"), false, false, p);
         }},
        {"colour well", [](QWidget *p) { return new ColorWell(0x2F9BFF, true, 20, p); }},
        {"slider", [](QWidget *p) { return (new HSlider(0.5, 0, 1, std::nullopt, {}, 160, p))->slider(); }},
        {"pop-up",
         [](QWidget *p) {
             auto *popup = new HPopup(
                 {1, 2}, 1, [](const QVariant &v) { return v.toString(); }, 120, p);
             popup->setStyle(KitStyle::shared());
             return popup;
         }},
        {"check box",
         [](QWidget *p) {
             auto *box = new QCheckBox(QStringLiteral("Copy"), p);
             box->setStyle(KitStyle::shared());
             return box;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        QWidget *control = c.make(&window);
        layout->addWidget(control->parentWidget() == &window ? control : control->parentWidget());
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        control->setFocus(Qt::MouseFocusReason);
        window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        ASSERT_TRUE(control->hasFocus());
        const QImage pointer = control->grab().toImage();
        window.setAttribute(Qt::WA_KeyboardFocusChange, true);
        const QImage keyboard = control->grab().toImage();
        EXPECT_NE(pointer, keyboard);
    }
}

TEST_F(KitControls, IconOnlyButtonsAndColourWellsHaveAccessibleNames)
{
    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        const char *expected;
    };
    const Case cases[] = {
        {"undo symbol",
         [] {
             auto *b = new StyledButton(std::make_unique<IconButtonStyle>(28, false), {});
             b->setSymbol(QStringLiteral("arrow.uturn.backward"));
             return b;
         },
         "Undo"},
        {"symbol without a listed meaning",
         [] {
             auto *b = new StyledButton(std::make_unique<IconButtonStyle>(28, false), {});
             b->setSymbol(QStringLiteral("photo.stack.fill"));
             return b;
         },
         "Photo stack"},
        {"the caller's own name wins",
         [] {
             auto *b = new StyledButton(std::make_unique<IconButtonStyle>(28, false), {});
             b->setAccessibleName(QStringLiteral("Discard capture"));
             b->setSymbol(QStringLiteral("trash"));
             return b;
         },
         "Discard capture"},
        {"text button",
         [] { return new StyledButton(std::make_unique<GhostButtonStyle>(), QStringLiteral("Save")); },
         "Save"},
        {"palette ink", [] { return new ColorWell(0xFF4A1C, false, 20); }, "Vermilion"},
        {"other colour", [] { return new ColorWell(0x123456, false, 20); }, "#123456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> widget(c.make());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget.get());
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QLatin1String(c.expected));
    }
    HSegmented segmented(
        {1, 2}, 2, [](const QVariant &v) { return v.toString(); }, true);
    QAccessibleInterface *segment = QAccessible::queryAccessibleInterface(segmented.segments()[1]);
    EXPECT_TRUE(segment->state().checkable);
    EXPECT_TRUE(segment->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(segmented.segments()[0])->state().checked);
}

// Qt's own check box under the kit's style is the kit's box, with a visible edge in both schemes.
TEST_F(KitControls, StandardCheckBoxesDrawTheKitsBox)
{
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        for (const bool checked : {false, true}) {
            SCOPED_TRACE(std::string(scheme == Theme::Scheme::dark ? "dark" : "light") +
                         (checked ? " checked" : " unchecked"));
            Theme::setSchemeOverride(scheme);
            QCheckBox box(QStringLiteral("Copy"));
            box.setStyle(KitStyle::shared());
            box.setPalette(Theme::paletteFor(scheme, Theme::accent()));
            box.setChecked(checked);
            box.resize(box.sizeHint());
            QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Theme::background());
            box.render(&image, {}, {}, QWidget::DrawChildren);
            QImage kit(18, 18, QImage::Format_ARGB32_Premultiplied);
            kit.fill(Theme::background());
            {
                QPainter painter(&kit);
                HCheckmarkBox::paint(painter, QRectF(0, 0, 18, 18), checked ? 1 : 0);
            }
            QStyleOptionButton option;
            option.initFrom(&box);
            const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
            ASSERT_EQ(indicator.size(), QSize(18, 18));
            const QImage drawn = image.copy(indicator);
            int differing = 0;
            for (int y = 0; y < 18; ++y) {
                for (int x = 0; x < 18; ++x)
                    differing += drawn.pixel(x, y) != kit.pixel(x, y);
            }
            EXPECT_LT(differing, 12);
            // The edge stands out from the window behind it.
            const QColor edge = kit.pixelColor(0, 9);
            EXPECT_GT(std::abs(edge.lightness() - Theme::background().lightness()), 12);
        }
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace
