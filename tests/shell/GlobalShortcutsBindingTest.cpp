// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DefaultsStore.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "support/FakeShortcutBackend.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quillo;

namespace {

const KeyChord held{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier};
const KeyChord freeKeys{Qt::Key_J, Qt::ControlModifier | Qt::AltModifier};

// A backend that answers grabs later, as a desktop that binds keys for us does.
class GlobalShortcutsBindingTest : public ::testing::Test
{
protected:
    GlobalShortcutsBindingTest()
    {
        m_backend.answersLater = true;
        m_backend.heldElsewhere.append(held);
        m_shortcuts->registerAction(Hotkeys::captureWindow(), &m_context, [] {});
        m_backend.answerPending();
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    FakeShortcutBackend m_backend;
    QObject m_context;
    std::unique_ptr<GlobalShortcuts> m_shortcuts = std::make_unique<GlobalShortcuts>(m_store, &m_backend);
};

} // namespace

TEST_F(GlobalShortcutsBindingTest, ARefusalCountsWhenItsAnswerArrives)
{
    QSignalSpy refused(m_shortcuts.get(), &GlobalShortcuts::grabRefused);
    m_shortcuts->setBinding(Hotkeys::captureWindow(), held);
    EXPECT_FALSE(m_shortcuts->isRefused(Hotkeys::captureWindow())) << "nothing known before the answer";
    EXPECT_EQ(refused.count(), 0);
    m_backend.answerPending();
    EXPECT_TRUE(m_shortcuts->isRefused(Hotkeys::captureWindow()));
    EXPECT_TRUE(m_shortcuts->hasRefusedGrab());
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.first().first().toString(), Hotkeys::captureWindow().identifier);
}

TEST_F(GlobalShortcutsBindingTest, AnAnswerOvertakenByLaterChangesIsIgnored)
{
    struct Row
    {
        const char *name;
        std::function<void(GlobalShortcuts &)> meanwhile;
        bool expectHeld;
    };
    const Row rows[] = {
        {"bound to free keys before the answer",
         [](GlobalShortcuts &s) { s.setBinding(Hotkeys::captureWindow(), freeKeys); }, true},
        {"binding removed before the answer",
         [](GlobalShortcuts &s) { s.setBinding(Hotkeys::captureWindow(), std::nullopt); }, false},
        {"suspended before the answer", [](GlobalShortcuts &s) { s.setEnabled(false); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_shortcuts->setEnabled(true);
        m_shortcuts->setBinding(Hotkeys::captureWindow(), held);
        QSignalSpy refused(m_shortcuts.get(), &GlobalShortcuts::grabRefused);
        row.meanwhile(*m_shortcuts);
        m_backend.answerPending();
        EXPECT_FALSE(m_shortcuts->isRefused(Hotkeys::captureWindow()));
        EXPECT_EQ(refused.count(), 0);
        EXPECT_EQ(m_backend.held(Hotkeys::captureWindow().identifier).has_value(), row.expectHeld);
    }
}

TEST_F(GlobalShortcutsBindingTest, AnAnswerAfterTheFacilityIsGoneIsDropped)
{
    m_shortcuts->setBinding(Hotkeys::captureWindow(), held);
    ASSERT_EQ(m_backend.pendingCount(), 1);
    m_shortcuts.reset();
    m_backend.answerPending(); // must not reach the destroyed object
    EXPECT_EQ(m_backend.heldCount(), 0);
}
