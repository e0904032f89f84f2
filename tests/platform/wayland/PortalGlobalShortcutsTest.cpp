// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Global shortcuts through the GlobalShortcuts portal, against its double on a private session bus
// (dbus-run-session): one binding of every name, presses once each, suspension, and binding again.
#include "platform/wayland/PortalGlobalShortcuts.h"
#include "core/DefaultsStore.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Counts the portal's Deactivated signals for "marker" on our own connection: signals arrive in order, so
// once the marker is seen, everything sent before it has reached the backend too.
class BusMarker : public QObject
{
    Q_OBJECT

public:
    BusMarker()
    {
        QDBusConnection::sessionBus().connect(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Deactivated"), this,
            SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
    int seen = 0;

public slots:
    void onDeactivated(const QDBusObjectPath &, const QString &id, qulonglong, const QVariantMap &)
    {
        if (id == QLatin1String("marker"))
            ++seen;
    }
};

const QVariant *property(const PortalShortcutList &shortcuts, const QString &id, const char *key)
{
    for (const PortalShortcut &shortcut : shortcuts) {
        if (shortcut.id == id) {
            const auto it = shortcut.properties.constFind(QString::fromLatin1(key));
            return it == shortcut.properties.constEnd() ? nullptr : &*it;
        }
    }
    return nullptr;
}

TEST(PortalShortcutTest, ChordsInThePortalsTriggerForm)
{
    const struct
    {
        const char *name;
        KeyChord chord;
        std::optional<QString> trigger;
    } rows[] = {
        {"default", {Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}, "CTRL+SHIFT+4"},
        {"Super is LOGO", {Qt::Key_Print, Qt::MetaModifier}, "LOGO+Print"},
        {"all four in order",
         {Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier},
         "CTRL+ALT+SHIFT+LOGO+a"},
        {"keypad digit", {Qt::Key_5, Qt::AltModifier | Qt::KeypadModifier}, "ALT+KP_5"},
        {"function key", {Qt::Key_F12, Qt::ControlModifier}, "CTRL+F12"},
        {"punctuation", {Qt::Key_Slash, Qt::ControlModifier}, "CTRL+slash"},
        {"no keysym name known", {Qt::Key_MediaPlay, Qt::ControlModifier}, std::nullopt},
        {"a modifier alone", {Qt::Key_Shift, Qt::ControlModifier}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PortalShortcut::triggerText(row.chord), row.trigger);
    }
}

class PortalGlobalShortcutsTest : public ::testing::Test
{
protected:
    void registerThree()
    {
        for (const ShortcutName *name :
             {&Hotkeys::allInOne(), &Hotkeys::captureFullscreen(), &Hotkeys::captureWindow()})
            m_shortcuts->registerAction(*name, &m_context,
                                        [this, id = name->identifier] { m_pressed << id; });
    }
    QString boundSession(int binds)
    {
        EXPECT_TRUE(test::waitUntil([&] { return m_portal.binds().size() >= binds; }));
        EXPECT_EQ(m_portal.binds().size(), binds);
        return m_portal.binds().isEmpty() ? QString() : m_portal.binds().last().session;
    }

    test::FakeGlobalShortcutsPortal m_portal;
    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    PortalGlobalShortcuts m_backend{QDBusConnection::sessionBus()};
    std::unique_ptr<GlobalShortcuts> m_shortcuts = std::make_unique<GlobalShortcuts>(m_store, &m_backend);
    QObject m_context;
    QStringList m_pressed;
};

TEST_F(PortalGlobalShortcutsTest, EveryNameGoesInOneBindingWithItsTitleAndStoredTrigger)
{
    ASSERT_TRUE(m_backend.available());
    QSignalSpy changed(m_shortcuts.get(), &GlobalShortcuts::shortcutsChanged);
    registerThree();
    const QString session = boundSession(1);
    EXPECT_EQ(m_portal.sessions(), QStringList{session});
    const PortalShortcutList bound = m_portal.binds().first().shortcuts;
    ASSERT_EQ(bound.size(), 3);
    const auto *title = property(bound, "captureFullscreen", "description");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->toString(), "Capture Fullscreen");
    const auto *trigger = property(bound, "captureFullscreen", "preferred_trigger");
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->toString(), "CTRL+SHIFT+3");
    // Unbound here, but offered: the user may bind it in the desktop's settings.
    EXPECT_TRUE(property(bound, "captureWindow", "description"));
    EXPECT_FALSE(property(bound, "captureWindow", "preferred_trigger"));

    // Menus show the desktop's own text of the trigger, once it has answered.
    ASSERT_TRUE(test::waitUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(m_shortcuts->bindingText(Hotkeys::captureFullscreen()), "Desktop CTRL+SHIFT+3");
    EXPECT_EQ(m_shortcuts->bindingText(Hotkeys::captureWindow()), "Unassigned");
    EXPECT_FALSE(m_shortcuts->isRefused(Hotkeys::captureFullscreen()));

    // The user gives it another key in the desktop's settings: announced like any change of a binding.
    changed.clear();
    m_portal.changeTrigger(m_portal.binds().first().session, "captureFullscreen", "Alt+F");
    ASSERT_TRUE(test::waitUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(m_shortcuts->bindingText(Hotkeys::captureFullscreen()), "Alt+F");
    EXPECT_EQ(m_shortcuts->bindingText(Hotkeys::captureWindow()), "Unassigned");
}

TEST_F(PortalGlobalShortcutsTest, OnePressPerActivationAndNoneWhileSuspended)
{
    registerThree();
    const QString session = boundSession(1);
    const QString id = Hotkeys::captureFullscreen().identifier;
    struct Step
    {
        const char *name;
        bool activated;
        qulonglong timestamp;
        int pressesAfter;
    } steps[] = {
        {"press", true, 100, 1},
        {"the same press repeated", true, 100, 1},
        {"released", false, 150, 1},
        {"pressed again", true, 200, 2},
        {"a new press without a release between", true, 300, 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.activated)
            m_portal.activate(session, id, step.timestamp);
        else
            m_portal.deactivate(session, id, step.timestamp);
        // A marker press of another name shows that everything before it has arrived.
        m_portal.activate(session, Hotkeys::allInOne().identifier, step.timestamp);
        m_portal.deactivate(session, Hotkeys::allInOne().identifier, step.timestamp);
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_pressed.count(Hotkeys::allInOne().identifier) == int(&step - steps) + 1; }));
        EXPECT_EQ(m_pressed.count(id), step.pressesAfter);
    }

    // Suspended (a menu open): presses are dropped and the desktop keeps the keys, bound as they were.
    BusMarker marker;
    m_shortcuts->setEnabled(false);
    m_pressed.clear();
    m_portal.activate(session, id, 400);
    m_portal.deactivate(session, id, 400);
    m_portal.activate(session, "nonsense", 401);
    m_portal.activate("/org/freedesktop/portal/desktop/session/other/x", id, 402);
    m_portal.deactivate(session, "marker", 403);
    ASSERT_TRUE(test::waitUntil([&] { return marker.seen == 1; }));
    m_shortcuts->setEnabled(true);
    m_portal.activate(session, Hotkeys::allInOne().identifier, 500);
    ASSERT_TRUE(test::waitUntil([&] { return !m_pressed.isEmpty(); }));
    EXPECT_EQ(m_pressed, QStringList{Hotkeys::allInOne().identifier});
    EXPECT_EQ(m_portal.binds().size(), 1);
    EXPECT_TRUE(m_portal.closed().isEmpty());
}

TEST_F(PortalGlobalShortcutsTest, AChangedBindingOrAClosedSessionBindsEverythingInANewSession)
{
    registerThree();
    const QString first = boundSession(1);

    m_shortcuts->setBinding(Hotkeys::captureWindow(),
                            KeyChord{Qt::Key_W, Qt::ControlModifier | Qt::AltModifier});
    const QString second = boundSession(2);
    EXPECT_NE(second, first);
    ASSERT_TRUE(test::waitUntil([&] { return m_portal.closed().contains(first); }));
    const PortalShortcutList rebound = m_portal.binds().last().shortcuts;
    EXPECT_EQ(rebound.size(), 3);
    const auto *trigger = property(rebound, "captureWindow", "preferred_trigger");
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->toString(), "CTRL+ALT+w");

    // The desktop ends the session: bound again, and the old session's presses count no more.
    m_portal.closeFromDesktop(second);
    const QString third = boundSession(3);
    EXPECT_NE(third, second);
    m_portal.activate(second, "captureWindow", 10);
    m_portal.activate(third, "captureArea", 11); // not registered: ignored
    m_portal.activate(third, "captureFullscreen", 12);
    ASSERT_TRUE(test::waitUntil([&] { return !m_pressed.isEmpty(); }));
    EXPECT_EQ(m_pressed, QStringList{"captureFullscreen"});
}

TEST_F(PortalGlobalShortcutsTest, ABindingTheUserRefusesCountsAsRefused)
{
    m_portal.setBindResponse(1);
    QSignalSpy refused(m_shortcuts.get(), &GlobalShortcuts::grabRefused);
    registerThree();
    boundSession(1);
    // The two with a binding of ours were refused; the unbound one was never a grab.
    ASSERT_TRUE(test::waitUntil([&] { return refused.size() == 2; }));
    EXPECT_TRUE(m_shortcuts->isRefused(Hotkeys::captureFullscreen()));
    EXPECT_FALSE(m_shortcuts->isRefused(Hotkeys::captureWindow()));
}

TEST(PortalGlobalShortcutsAbsentTest, NoPortalIsNoBackend)
{
    PortalGlobalShortcuts backend(QDBusConnection::sessionBus());
    EXPECT_FALSE(backend.available());
}

} // namespace

#include "PortalGlobalShortcutsTest.moc"
