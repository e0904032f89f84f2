// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorStyleCommands.h"
#include "editor/EmojiCatalog.h"
#include "editor/FakeEditorHost.h"

#include <gtest/gtest.h>

#include <QUndoStack>

using namespace quillo;
using namespace quillo::test;

namespace {

QString scalars(std::initializer_list<char32_t> codes)
{
    const std::u32string text(codes);
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

// A 400 x 300 point image.
class EditorStyleCommandsTest : public ::testing::Test, protected EditorCommandsFixture
{
protected:
    EditorStyleCommandsTest() : EditorCommandsFixture(QSize(800, 600)) {}

    EditorDocument &doc() { return host.document(); }
    Annotation select(Tool tool, QPointF start = {20, 20}, QPointF end = {120, 80})
    {
        Annotation annotation = Annotation::make(tool, start, end, 0x111111, StrokeSize::m);
        doc().add(annotation);
        doc().setSelection(annotation.id);
        return annotation;
    }
    Annotation selected() { return doc().annotation(doc().selection()).value(); }
    int steps() { return doc().undoStack()->count(); }
};

TEST_F(EditorStyleCommandsTest, aStyleRestylesOnlyTheKindsItAppliesTo)
{
    struct Case
    {
        const char *name;
        Tool selectedTool;
        std::function<void(EditorStyleCommands &)> command;
        bool restyles;
        const char *actionName;
    };
    const Case cases[] = {
        {"colour on a rectangle", Tool::rect, [](auto &c) { c.setColor(0x00FF00); }, true, "Color"},
        {"colour on a blur", Tool::blur, [](auto &c) { c.setColor(0x00FF00); }, false, ""},
        {"colour on a sticker", Tool::sticker, [](auto &c) { c.setColor(0x00FF00); }, false, ""},
        {"stroke on a pixelation", Tool::pixelate, [](auto &c) { c.setStroke(StrokeSize::l); }, true,
         "Stroke"},
        {"arrow style on a line", Tool::line, [](auto &c) { c.setArrowStyle(ArrowStyle::tapered); }, false,
         ""},
        {"arrow style on an arrow", Tool::arrow, [](auto &c) { c.setArrowStyle(ArrowStyle::tapered); }, true,
         "Arrow Style"},
        {"text style on text", Tool::text, [](auto &c) { c.setTextPreset(TextPreset::mono); }, true,
         "Text Style"},
        {"blur mode on a blur", Tool::blur, [](auto &c) { c.setBlurMode(BlurMode::secure); }, true,
         "Blur Mode"},
        {"blur mode on a pixelation", Tool::pixelate, [](auto &c) { c.setBlurMode(BlurMode::secure); }, false,
         ""},
        {"zoom on a lens", Tool::magnify, [](auto &c) { c.setMagnifyZoom(3); }, true, "Zoom"},
        {"zoom on a rectangle", Tool::rect, [](auto &c) { c.setMagnifyZoom(3); }, false, ""},
        {"emoji on a sticker", Tool::sticker, [](auto &c) { c.setEmoji(QStringLiteral("🔥")); }, true,
         "Emoji"},
        {"emoji on text", Tool::text, [](auto &c) { c.setEmoji(QStringLiteral("🔥")); }, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Annotation before = select(c.selectedTool);
        const int stepsBefore = steps();
        c.command(commands);
        EXPECT_EQ(selected() != before, c.restyles);
        EXPECT_EQ(steps(), stepsBefore + (c.restyles ? 1 : 0));
        if (c.restyles) {
            EXPECT_EQ(doc().undoStack()->undoText(), QString::fromUtf8(c.actionName));
        }
    }
}

TEST_F(EditorStyleCommandsTest, withNothingSelectedOnlyTheDefaultChanges)
{
    commands.setColor(0x2F9BFF);
    commands.setArrowStyle(ArrowStyle::curved);
    EXPECT_EQ(doc().ink(), 0x2F9BFFu);
    EXPECT_EQ(doc().arrowStyle(), ArrowStyle::curved);
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(doc().undoStack()->canUndo());
}

TEST_F(EditorStyleCommandsTest, colourGoesToTheHighlighterSlotWhileTheHighlighterIsTheTool)
{
    const quint32 ink = doc().ink();
    select(Tool::rect);
    doc().setTool(Tool::highlighter);
    commands.setColor(0xA3F97A);
    EXPECT_EQ(doc().highlighterColor(), 0xA3F97Au);
    EXPECT_EQ(doc().ink(), ink);
    EXPECT_EQ(selected().color, 0xA3F97Au);
    EXPECT_EQ(doc().undoStack()->undoText(), QStringLiteral("Color"));
}

TEST_F(EditorStyleCommandsTest, restylingTheSameValueMakesNoStep)
{
    select(Tool::rect);
    commands.setColor(0x111111);
    EXPECT_EQ(steps(), 1); // only the add
}

TEST_F(EditorStyleCommandsTest, textBeingTypedFollowsColourStrokeAndPresetButNotHighlighterColour)
{
    host.editingText = Annotation::make(Tool::text, {10, 10}, {10, 10}, 0, StrokeSize::s);
    commands.setColor(0x8B5CF6);
    commands.setStroke(StrokeSize::l);
    commands.setTextPreset(TextPreset::outlined);
    EXPECT_EQ(host.editingText->color, 0x8B5CF6u);
    EXPECT_EQ(host.editingText->stroke, StrokeSize::l);
    EXPECT_EQ(host.editingText->textPreset, TextPreset::outlined);
    doc().setTool(Tool::highlighter);
    commands.setColor(0xFFE45C);
    EXPECT_EQ(host.editingText->color, 0x8B5CF6u);
}

TEST_F(EditorStyleCommandsTest, curvedArrowGetsADefaultBendThatOtherStylesKeep)
{
    select(Tool::arrow, {0, 0}, {100, 0});
    commands.setArrowStyle(ArrowStyle::curved);
    ASSERT_TRUE(selected().control);
    EXPECT_EQ(*selected().control, QPointF(50, 25));
    commands.setArrowStyle(ArrowStyle::standard);
    EXPECT_EQ(*selected().control, QPointF(50, 25));
}

TEST_F(EditorStyleCommandsTest, circleLensIsSquareOnItsLargerSideAroundItsCentre)
{
    select(Tool::magnify, {100, 100}, {200, 160});
    commands.setLensShape(LensShape::rounded);
    EXPECT_EQ(QRectF(selected().start, selected().end), QRectF(100, 100, 100, 60));
    commands.setLensShape(LensShape::circle);
    EXPECT_EQ(QRectF(selected().start, selected().end), QRectF(100, 80, 100, 100));
}

TEST_F(EditorStyleCommandsTest, calloutSourceIsClampedToTheImageAndClearedWhenOff)
{
    select(Tool::magnify, {0, 100}, {60, 140});
    commands.setLensCallout(true);
    ASSERT_TRUE(selected().control);
    EXPECT_EQ(*selected().control, QPointF(0, 160));
    select(Tool::magnify, {300, 250}, {400, 300});
    commands.setLensCallout(true);
    EXPECT_EQ(*selected().control, QPointF(250, 300));
    commands.setLensCallout(false);
    EXPECT_FALSE(selected().control);
}

TEST_F(EditorStyleCommandsTest, favouriteInksKeepTheSixNewestFirstInFirstOut)
{
    struct Case
    {
        const char *name;
        QList<quint32> before;
        quint32 picked;
        QList<quint32> after;
    };
    const Case cases[] = {
        {"a new colour is appended", {1, 2, 3}, 4, {1, 2, 3, 4}},
        {"a known colour changes nothing", {1, 2, 3}, 2, {1, 2, 3}},
        {"the seventh drops the oldest", {1, 2, 3, 4, 5, 6}, 7, {2, 3, 4, 5, 6, 7}},
        {"a full list keeps a known colour", {1, 2, 3, 4, 5, 6}, 1, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorStyleCommands::addedFavorite(c.before, c.picked), c.after);
    }
}

TEST_F(EditorStyleCommandsTest, eyedropperPicksBecomeTheColourAndAFavourite)
{
    const QList<quint32> defaults = preferences.editor.favoriteInks();
    ASSERT_EQ(defaults.size(), 3);
    for (quint32 color : {0x010101u, 0x020202u, 0x030303u, 0x040404u, 0x050505u}) {
        commands.startEyedropper();
        EXPECT_TRUE(host.eyedropping());
        sampler.answer(color);
        EXPECT_FALSE(host.eyedropping());
        EXPECT_EQ(doc().ink(), color);
    }
    EXPECT_EQ(preferences.editor.favoriteInks(),
              (QList<quint32>{defaults[2], 0x010101, 0x020202, 0x030303, 0x040404, 0x050505}));

    commands.startEyedropper();
    sampler.answer(std::nullopt);
    EXPECT_FALSE(host.eyedropping());
    EXPECT_EQ(doc().ink(), 0x050505u);
    EXPECT_EQ(sampler.started, 6);
}

TEST_F(EditorStyleCommandsTest, startingTheEyedropperAgainKeepsItRunningUntilTheNewPickAnswers)
{
    commands.startEyedropper();
    commands.startEyedropper();
    EXPECT_TRUE(host.eyedropping());
    sampler.answer(0x0A0B0C);
    EXPECT_FALSE(host.eyedropping());
    EXPECT_EQ(doc().ink(), 0x0A0B0Cu);
}

TEST_F(EditorStyleCommandsTest, selectingAToolCommitsTextEndsACropAndIsRemembered)
{
    host.beginCrop();
    host.calls.clear();
    commands.selectTool(Tool::counter);
    EXPECT_EQ(host.calls, (QStringList{"commitTextEditing", "cancelCrop", "focusCanvas"}));
    EXPECT_FALSE(host.crop());
    EXPECT_EQ(doc().tool(), Tool::counter);
    EXPECT_EQ(preferences.editor.lastTool(), QStringLiteral("counter"));
}

TEST(EmojiCatalogTest, emojiPredicateOverATableOfCharacters)
{
    struct Case
    {
        QString character;
        bool emoji;
    };
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("a"), false},
        {QStringLiteral("#"), false},              // Emoji, but below U+238C and alone
        {QStringLiteral("1"), false},              // likewise
        {scalars({0x00A9}), false},                // copyright sign alone
        {scalars({0x00A9, 0xFE0F}), true},         // ... asked for as emoji
        {scalars({0x0031, 0xFE0F, 0x20E3}), true}, // keycap one
        {scalars({0x2194}), false},                // left right arrow: Emoji, below U+238C
        {scalars({0x231A}), true},                 // watch: Emoji_Presentation
        {scalars({0x263A}), true},                 // smiling face: Emoji above U+238C
        {scalars({0x2192}), false},                // rightwards arrow: no Emoji property
        {scalars({0x1F44D}), true},
        {scalars({0x1F44D, 0x1F3FD}), true}, // with a skin tone
        {scalars({0x1F1EB, 0x1F1F7}), true}, // a flag
        {scalars({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467}), true},
        {QStringLiteral("é"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.character.toStdString());
        EXPECT_EQ(EmojiCatalog::isEmojiCharacter(c.character), c.emoji);
    }
}

TEST(EmojiCatalogTest, lastCharacterKeepsSequencesWhole)
{
    const QString family = scalars({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467});
    EXPECT_EQ(EmojiCatalog::lastCharacter(QStringLiteral("ab") + family), family);
    EXPECT_EQ(EmojiCatalog::lastCharacter(family + QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(EmojiCatalog::lastCharacter(QString()), QString());
}

TEST(EmojiCatalogTest, searchFindsByEveryWordOfTheName)
{
    const QList<EmojiCatalog::Entry> rockets = EmojiCatalog::search(EmojiCatalog::Section::emoji, "ROCK");
    EXPECT_TRUE(std::any_of(rockets.begin(), rockets.end(),
                            [](const auto &entry) { return entry.text == scalars({0x1F680}); }));
    const QList<EmojiCatalog::Entry> faces =
        EmojiCatalog::search(EmojiCatalog::Section::emoji, QStringLiteral("face  sunglasses"));
    ASSERT_EQ(faces.size(), 1);
    EXPECT_EQ(faces.first().text, scalars({0x1F60E}));
    for (const EmojiCatalog::Entry &entry : EmojiCatalog::entries(EmojiCatalog::Section::emoji)) {
        if (!EmojiCatalog::isEmojiCharacter(entry.text))
            ADD_FAILURE() << entry.name.toStdString() << " is offered as an emoji but is no sticker";
    }
    const QList<EmojiCatalog::Entry> arrows =
        EmojiCatalog::search(EmojiCatalog::Section::symbols, QStringLiteral("rightwards arrow"));
    EXPECT_TRUE(std::any_of(arrows.begin(), arrows.end(),
                            [](const auto &entry) { return entry.text == scalars({0x2192}); }));
}

TEST_F(EditorStyleCommandsTest, pickedTextBecomesTheStickerOnlyWhenItEndsInAnEmoji)
{
    EXPECT_FALSE(commands.emojiTextChanged(QStringLiteral("a")));
    EXPECT_EQ(host.calls, QStringList{"focusCanvas"});
    EXPECT_NE(doc().tool(), Tool::sticker);

    EXPECT_TRUE(commands.emojiTextChanged(QStringLiteral("x") + scalars({0x1F525})));
    EXPECT_EQ(doc().sticker(), scalars({0x1F525}));
    EXPECT_EQ(doc().tool(), Tool::sticker);
}

TEST_F(EditorStyleCommandsTest, pickerPicksAreTypedIntoTheTextBeingEdited)
{
    struct Case
    {
        const char *name;
        bool typing;
        QString pick;
        bool becomesSticker;
    };
    const QString fire = scalars({0x1F525});
    const QString arrow = scalars({0x2192});
    const Case cases[] = {
        {"an emoji while typing", true, fire, false},
        {"a symbol while typing", true, arrow, false},
        {"an emoji with no text open", false, fire, true},
        {"a symbol with no text open", false, arrow, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc().setTool(Tool::text);
        doc().setSticker(scalars({0x1F44D}));
        host.editingText.reset();
        if (c.typing) {
            host.editingText = Annotation::make(Tool::text, {10, 10}, {10, 10}, 0xFF4A1C, StrokeSize::m);
            host.editingText->text = QStringLiteral("Hi");
        }
        EXPECT_EQ(commands.emojiPicked(c.pick), c.typing);
        if (c.typing) {
            EXPECT_EQ(host.editingText->text, QStringLiteral("Hi") + c.pick);
        }
        EXPECT_EQ(doc().sticker(), c.becomesSticker ? c.pick : scalars({0x1F44D}));
        EXPECT_EQ(doc().tool(), c.becomesSticker ? Tool::sticker : Tool::text);
    }
}

TEST_F(EditorStyleCommandsTest, backgroundButtonAddsABackgroundAsOneStepThenOnlyOpensAndCloses)
{
    BackgroundPresetData off = doc().state().background;
    off.enabled = false;
    doc().setBackground(off, QStringLiteral("Off"));
    const int stepsBefore = steps();

    commands.toggleBackgroundPanel();
    EXPECT_TRUE(doc().backgroundPanelOpen());
    EXPECT_TRUE(doc().state().background.enabled);
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(doc().undoStack()->undoText(), QStringLiteral("Add Background"));
    EXPECT_EQ(host.calls.count("refitLater"), 1);
    EXPECT_FALSE(host.calls.contains("zoomToFit")) << "the re-fit never goes above 100 %";

    doc().undoStack()->undo();
    EXPECT_FALSE(doc().state().background.enabled);
    EXPECT_TRUE(doc().backgroundPanelOpen());

    commands.toggleBackgroundPanel(); // open: only closes
    EXPECT_FALSE(doc().backgroundPanelOpen());
    EXPECT_FALSE(doc().state().background.enabled);
    doc().undoStack()->redo();
    commands.toggleBackgroundPanel(); // background on: only opens
    EXPECT_TRUE(doc().backgroundPanelOpen());
    EXPECT_EQ(doc().undoStack()->undoText(), QStringLiteral("Add Background"));
}

} // namespace
