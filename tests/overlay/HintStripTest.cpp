// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/HintStrip.h"
#include "overlay/AppChip.h"
#include "overlay/KeyCap.h"
#include "overlay/OverlayActionBar.h"
#include "ui/StyledButton.h"

#include <QHash>

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Mode = OverlayModel::Mode;
using Kind = OverlayIntent::Kind;

HintStrip::Fields fields(Mode mode, OverlayIntent intent = OverlayIntent::of(Kind::standard), int picked = 0)
{
    HintStrip::Fields f;
    f.mode = mode;
    f.intent = intent;
    f.picked = picked;
    return f;
}

QString joined(const QList<HintStrip::Hint> &hints)
{
    QStringList parts;
    for (const HintStrip::Hint &hint : hints)
        parts << hint.first + QLatin1Char(' ') + hint.second;
    return parts.join(QStringLiteral(" | "));
}

TEST(HintStripTest, HeadlineAndHintsByModeIntentAndPicks)
{
    struct Case
    {
        const char *name;
        HintStrip::Fields fields;
        QString headline;
        QString hints;
    };
    HintStrip::Fields shadowOff = fields(Mode::window);
    shadowOff.shadow = false;
    HintStrip::Fields noWindows = fields(Mode::area);
    noWindows.windowPicking = false;
    HintStrip::Fields recordNoWindows = fields(Mode::area, OverlayIntent::record(false));
    recordNoWindows.windowPicking = false;
    const Case cases[] = {
        {"area, standard", fields(Mode::area), "Drag to select",
         "Space Switch to window | Shift Lock ratio | Alt From center | C Copy color | esc Cancel"},
        {"window, nothing picked", fields(Mode::window), "Click a window",
         "Ctrl Click to select several | Alt Shadow on | Space Switch to area | esc Cancel"},
        {"window, shadow off", shadowOff, "Click a window",
         "Ctrl Click to select several | Alt Shadow off | Space Switch to area | esc Cancel"},
        {"window, one picked", fields(Mode::window, OverlayIntent::of(Kind::standard), 1),
         "1 window selected", "Ctrl Click to add or remove | Alt Shadow on | esc Cancel"},
        {"window, two picked", fields(Mode::window, OverlayIntent::of(Kind::standard), 2),
         "2 windows selected", "Ctrl Click to add or remove | Alt Shadow on | esc Cancel"},
        {"text recognition in window mode", fields(Mode::window, OverlayIntent::of(Kind::ocr)),
         "Select text to copy", "esc Cancel"},
        {"recording in area mode", fields(Mode::area, OverlayIntent::record(false)),
         "Select the area to record", "Space Switch to window | esc Cancel"},
        {"copy intent has no prompt", fields(Mode::area, OverlayIntent::of(Kind::copy)), "Drag to select",
         "Space Switch to window | Shift Lock ratio | Alt From center | C Copy color | esc Cancel"},
        {"no window picking offers no window mode", noWindows, "Drag to select",
         "Shift Lock ratio | Alt From center | C Copy color | esc Cancel"},
        {"recording without window picking", recordNoWindows, "Select the area to record", "esc Cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HintStrip::headline(c.fields), c.headline);
        EXPECT_EQ(joined(HintStrip::hints(c.fields)), c.hints);
    }
}

TEST(HintStripTest, TouchPrompts)
{
    EXPECT_EQ(HintStrip::touchPrompt(fields(Mode::area)),
              QStringLiteral("Drag to select  ·  Double-tap a window to capture it"));
    EXPECT_EQ(HintStrip::touchPrompt(fields(Mode::window)),
              QStringLiteral("Tap a window, then tap it again to capture"));
    EXPECT_EQ(HintStrip::touchPrompt(fields(Mode::area, OverlayIntent::record(true))),
              QStringLiteral("Select the area to record as GIF  ·  drag with your finger"));
    EXPECT_EQ(HintStrip::touchPrompt(fields(Mode::window, OverlayIntent::of(Kind::translate))),
              QStringLiteral("Select text to translate  ·  tap a window twice"));
    HintStrip::Fields noWindows = fields(Mode::area);
    noWindows.windowPicking = false;
    EXPECT_EQ(HintStrip::touchPrompt(noWindows), QStringLiteral("Drag to select")) << "no window to tap";
}

TEST(HintStripTest, HeldModifiersLightTheirCaps)
{
    struct Case
    {
        const char *name;
        Mode mode;
        Qt::KeyboardModifiers held;
        QStringList lit;
    };
    const Case cases[] = {
        {"Shift and Alt in area mode", Mode::area, Qt::ShiftModifier | Qt::AltModifier, {"Shift", "Alt"}},
        {"nothing held", Mode::area, {}, {}},
        {"Shift in window mode lights Ctrl", Mode::window, Qt::ShiftModifier, {"Ctrl"}},
        {"Alt in window mode", Mode::window, Qt::AltModifier, {"Alt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HintStrip::Fields f = fields(c.mode);
        f.held = c.held;
        const HintStrip strip(f);
        QStringList lit;
        for (const KeyCap *cap : strip.findChildren<KeyCap *>()) {
            if (cap->isPressed())
                lit << cap->key();
        }
        EXPECT_EQ(lit, c.lit);
    }
}

TEST(HintStripTest, CaptureButtonOnlyWithPicksAndACallback)
{
    const auto buttonTexts = [](const HintStrip::Fields &f) {
        QStringList texts;
        const HintStrip strip(f);
        for (const QAbstractButton *button : strip.findChildren<QAbstractButton *>())
            texts << button->text();
        return texts;
    };
    HintStrip::Fields two = fields(Mode::window, OverlayIntent::of(Kind::standard), 2);
    EXPECT_TRUE(buttonTexts(two).isEmpty()) << "no callback, no button";
    bool captured = false;
    two.capturePicked = [&] { captured = true; };
    EXPECT_EQ(buttonTexts(two), QStringList({QStringLiteral("Capture 2 Windows  ↩")}));
    HintStrip::Fields one = two;
    one.picked = 1;
    EXPECT_EQ(buttonTexts(one), QStringList({QStringLiteral("Capture Window  ↩")}));
    const HintStrip strip(two);
    strip.findChild<QAbstractButton *>()->click();
    EXPECT_TRUE(captured);

    HintStrip::Fields touch = fields(Mode::area);
    touch.touch = true;
    EXPECT_TRUE(buttonTexts(touch).isEmpty()) << "a touch strip without cancel has no Cancel";
    touch.cancel = [] {};
    EXPECT_EQ(buttonTexts(touch), QStringList({QStringLiteral("Cancel")}));
}

TEST(HintStripTest, ActionBarFormsAndAppChip)
{
    EXPECT_EQ(OverlayActionBar(true).buttonTexts(),
              QStringList({"Capture Screenshot", "Copy", "Annotate", "Ask Claude", "Cancel"}));
    EXPECT_EQ(OverlayActionBar(false).buttonTexts(),
              QStringList({QStringLiteral("Capture  ↩"), "Copy", "Annotate", "Ask Claude", "Esc"}));
    // Copy, Annotate and Ask Claude show their symbols beside their titles, in both forms.
    for (const bool large : {true, false}) {
        OverlayActionBar bar(large);
        QHash<QString, QString> symbols;
        for (const StyledButton *button : bar.findChildren<StyledButton *>()) {
            if (button->showsTitleAndSymbol())
                symbols.insert(button->text(), button->symbol());
        }
        EXPECT_EQ(symbols, (QHash<QString, QString>{{"Copy", "doc.on.doc"},
                                                    {"Annotate", "pencil.tip.crop.circle"},
                                                    {"Ask Claude", "bubble.left.and.text.bubble.right"}}))
            << (large ? "large" : "small");
    }

    AppChip chip;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    chip.show(icon, QStringLiteral("Files"), QString());
    EXPECT_TRUE(chip.hasIcon());
    EXPECT_EQ(chip.appText(), QStringLiteral("Files"));
    EXPECT_TRUE(chip.titleText().isEmpty()) << "an empty title shows nothing";
    chip.show(QImage(), QStringLiteral("Editor"), QString(400, QLatin1Char('x')));
    EXPECT_FALSE(chip.hasIcon());
    EXPECT_TRUE(chip.titleText().endsWith(QChar(0x2026))) << "a long title is cut";
}

} // namespace
} // namespace quillo
