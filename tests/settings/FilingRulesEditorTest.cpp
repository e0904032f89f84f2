// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The filing-rules editor: add, edit, reorder and delete, refused edits, and rules that do not decode.
#include "settings/FilingRulesEditor.h"
#include "core/CapturePreferences.h"
#include "core/PreferenceKeys.h"
#include "settings/FilingRulesEditorRow.h"
#include "settings/SettingsFixture.h"
#include "ui/HPopup.h"
#include "ui/StyledButton.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace quillo;
using namespace quillo::test;
using namespace Qt::StringLiterals;

namespace {

class FilingRulesEditorTest : public SettingsFixture
{
protected:
    QJsonArray storedRules() { return file().value(u"filingRules").toArray(); }

    FilingRule rule(const QString &contains)
    {
        FilingRule made;
        made.contains = contains;
        made.folder = dir.path();
        return made;
    }

    static QStringList texts(const FilingRulesEditor &editor)
    {
        QStringList shown;
        for (FilingRulesEditorRow *row : editor.rows())
            shown << row->textField()->text();
        return shown;
    }

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(FilingRulesEditorTest, AddedRuleIsShownAndStoredWithItsDefaults)
{
    FilingRulesEditor editor(context());
    EXPECT_TRUE(editor.rows().isEmpty());
    static_cast<StyledButton *>(editor.addButton())->click();
    ASSERT_EQ(editor.rows().size(), 1);
    FilingRulesEditorRow *row = editor.rows().first();
    EXPECT_TRUE(row->enabledBox()->isChecked());
    EXPECT_EQ(row->fieldPopup()->currentText(), QStringLiteral("App name"));
    EXPECT_EQ(row->textField()->placeholderText(), QStringLiteral("Xcode"));
    EXPECT_EQ(row->folderButton()->text(), QStringLiteral("Choose folder…"));

    const QJsonArray stored = storedRules();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject object = stored.first().toObject();
    EXPECT_EQ(object.value(u"field"), QStringLiteral("App name"));
    EXPECT_EQ(object.value(u"contains"), QString());
    EXPECT_EQ(object.value(u"folder"), QString());
    EXPECT_EQ(object.value(u"enabled"), true);
    EXPECT_EQ(QUuid::fromString(object.value(u"id").toString()), row->rule().id);
    EXPECT_EQ(static_cast<StyledButton *>(editor.addButton())->symbol(), QStringLiteral("plus"));
    EXPECT_TRUE(static_cast<StyledButton *>(editor.addButton())->showsTitleAndSymbol());
}

TEST_F(FilingRulesEditorTest, RuleWhoseFolderWasRemovedCanStillBeSwitchedOffAndEdited)
{
    const QString gone = QDir(dir.path()).filePath(QStringLiteral("Gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    FilingRule stored = rule(QStringLiteral("Term"));
    stored.folder = gone;
    prefs->capture().setFilingRules({stored});
    FilingRulesEditor editor(context());
    ASSERT_TRUE(QDir(gone).removeRecursively());
    FilingRulesEditorRow *row = editor.rows().first();

    row->enabledBox()->click();
    EXPECT_EQ(storedRules()[0].toObject().value(u"enabled"), false);
    QTest::keyClicks(row->textField(), QStringLiteral("inal"));
    EXPECT_EQ(storedRules()[0].toObject().value(u"contains"), QStringLiteral("Terminal"));
    EXPECT_EQ(storedRules()[0].toObject().value(u"folder"), gone) << "the folder is kept as stored";
    EXPECT_FALSE(toast.message().has_value() && !toast.message()->isEmpty()) << "nothing was refused";
    EXPECT_FALSE(row->enabledBox()->isChecked());
    EXPECT_EQ(row->textField()->text(), QStringLiteral("Terminal"));
}

TEST_F(FilingRulesEditorTest, EditsInARowStoreTheWholeList)
{
    prefs->capture().setFilingRules({rule(QStringLiteral("one")), rule(QStringLiteral("two"))});
    FilingRulesEditor editor(context());
    FilingRulesEditorRow *second = editor.rows()[1];
    QLineEdit *field = second->textField();

    QTest::keyClicks(field, QStringLiteral("!x"));
    EXPECT_EQ(editor.rows()[1], second) << "typing keeps the row and its field";
    EXPECT_EQ(storedRules()[1].toObject().value(u"contains"), QStringLiteral("two!x"));
    second->enabledBox()->click();
    EXPECT_EQ(storedRules()[1].toObject().value(u"enabled"), false);
    second->fieldPopup()->setCurrentIndex(2);
    emit second->fieldPopup()->activated(2);
    EXPECT_EQ(storedRules()[1].toObject().value(u"field"), QStringLiteral("Capture type"));
    EXPECT_EQ(storedRules()[0].toObject().value(u"contains"), QStringLiteral("one"))
        << "the other rule is kept";

    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("Work"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    shell.folderAnswer = chosen;
    second->folderButton()->click();
    EXPECT_EQ(storedRules()[1].toObject().value(u"folder"), chosen);
    shell.folderAnswer.reset();
    second->folderButton()->click();
    EXPECT_EQ(storedRules()[1].toObject().value(u"folder"), chosen) << "cancelling changes nothing";
}

TEST_F(FilingRulesEditorTest, RulesMoveUpAndAreDeletedInPlace)
{
    prefs->capture().setFilingRules(
        {rule(QStringLiteral("a")), rule(QStringLiteral("b")), rule(QStringLiteral("c"))});
    FilingRulesEditor editor(context());
    EXPECT_FALSE(editor.rows()[0]->moveUpButton()->isEnabled());
    editor.rows()[2]->moveUpButton()->click();
    settle();
    EXPECT_EQ(texts(editor), (QStringList{"a", "c", "b"}));
    editor.rows()[1]->deleteButton()->click();
    settle();
    EXPECT_EQ(texts(editor), (QStringList{"a", "b"}));
    const QJsonArray stored = storedRules();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toObject().value(u"contains"), QStringLiteral("a"));
    EXPECT_EQ(stored[1].toObject().value(u"contains"), QStringLiteral("b"));
}

TEST_F(FilingRulesEditorTest, BadInputIsRefusedWithAMessageAndChangesNothing)
{
    prefs->capture().setFilingRules({rule(QStringLiteral("keep"))});
    FilingRulesEditor editor(context());
    FilingRulesEditorRow *row = editor.rows().first();
    const QJsonArray before = storedRules();
    struct Case
    {
        const char *name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"line break pasted into the text",
         [row] {
             row->textField()->setText(QStringLiteral("a\nb"));
             emit row->textField()->textEdited(QStringLiteral("a\nb"));
         }},
        {"relative folder",
         [this, row] {
             shell.folderAnswer = QStringLiteral("relative/folder");
             row->folderButton()->click();
         }},
        {"folder that is a file",
         [this, row] {
             QFile plain(QDir(dir.path()).filePath(QStringLiteral("plain.txt")));
             ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
             shell.folderAnswer = plain.fileName();
             row->folderButton()->click();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toast.show(QString());
        c.edit();
        EXPECT_EQ(storedRules(), before);
        ASSERT_TRUE(toast.message().has_value());
        EXPECT_FALSE(toast.message()->isEmpty());
        EXPECT_EQ(row->textField()->text(), QStringLiteral("keep")) << "the row shows the stored rule again";
    }
}

TEST_F(FilingRulesEditorTest, RulesThatDoNotDecodeAreKeptAsideWhenTheListIsWritten)
{
    const QJsonObject good = rule(QStringLiteral("ok")).toJson();
    const QJsonObject broken{{u"id"_s, u"not-a-uuid"_s}, {u"field"_s, u"App name"_s}};
    store->setValue(u"filingRules", QJsonArray{broken, good});
    Preferences reread(*store);
    SettingsPageContext ctx{reread, toast, shell};
    FilingRulesEditor editor(ctx);
    ASSERT_EQ(editor.rows().size(), 1) << "the rule that decodes is shown";

    static_cast<StyledButton *>(editor.addButton())->click();
    editor.rows().first()->deleteButton()->click();
    const QJsonObject stored = file();
    EXPECT_EQ(stored.value(CapturePreferences::unreadableFilingRulesKey.toString()), QJsonArray{broken})
        << "kept once, however often the list is written";
    EXPECT_EQ(stored.value(u"filingRules").toArray().size(), 1);

    // A whole value that is no list at all is kept too.
    store->setValue(u"filingRules", u"garbage"_s);
    reread.capture().setFilingRules({});
    EXPECT_EQ(file().value(CapturePreferences::unreadableFilingRulesKey.toString()),
              (QJsonArray{broken, u"garbage"_s}));
}

TEST(FilingRulesEditorRowTest, FolderLabelAbbreviatesTheHomeFolder)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(FilingRulesEditorRow::folderLabel(QString()), QStringLiteral("Choose folder…"));
    EXPECT_EQ(FilingRulesEditorRow::folderLabel(home + QStringLiteral("/Pictures/Work")),
              QStringLiteral("~/Pictures/Work"));
    EXPECT_EQ(FilingRulesEditorRow::folderLabel(home + QStringLiteral("x/y")), home + QStringLiteral("x/y"))
        << "a sibling whose name starts like the home folder is not inside it";
    EXPECT_EQ(FilingRulesEditorRow::folderLabel(QStringLiteral("/srv/shots")), QStringLiteral("/srv/shots"));
}

} // namespace
