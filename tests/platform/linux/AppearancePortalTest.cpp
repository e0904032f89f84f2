// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AppearancePortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Runs under its own session bus (dbus-run-session), where the test itself plays the portal.

namespace {

struct Rgb
{
    double red = 0, green = 0, blue = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Rgb &rgb)
{
    argument.beginStructure();
    argument << rgb.red << rgb.green << rgb.blue;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Rgb &rgb)
{
    argument.beginStructure();
    argument >> rgb.red >> rgb.green >> rgb.blue;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Rgb)

using PortalSettings = QMap<QString, QVariantMap>;

namespace {

// The settings part of a desktop portal, with values the test states.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QVariantMap appearance;

    void change(const QString &key, const QVariant &value)
    {
        appearance.insert(key, value);
        emit SettingChanged(QStringLiteral("org.freedesktop.appearance"), key, QDBusVariant(value));
    }

public slots:
    PortalSettings ReadAll(const QStringList &groups)
    {
        PortalSettings all;
        if (groups.contains(QStringLiteral("org.freedesktop.appearance")))
            all.insert(QStringLiteral("org.freedesktop.appearance"), appearance);
        return all;
    }

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

class AppearancePortalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qDBusRegisterMetaType<Rgb>();
        qDBusRegisterMetaType<PortalSettings>();
        ASSERT_TRUE(portalSide.isConnected()) << "needs a session bus (dbus-run-session)";
    }
    void TearDown() override
    {
        portalSide.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        portalSide.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    void publish()
    {
        ASSERT_TRUE(
            portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // The portal speaks on its own connection, as another process would.
    QDBusConnection portalSide =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    FakePortal portal;
};

TEST_F(AppearancePortalTest, ReadsTheAppearanceAndFollowsItsChanges)
{
    portal.appearance = {{QStringLiteral("color-scheme"), QVariant::fromValue(uint(1))},
                         {QStringLiteral("accent-color"), QVariant::fromValue(Rgb{1.0, 0.5, 0.0})}};
    publish();
    quillo::AppearancePortal reader(QDBusConnection::sessionBus());
    QSignalSpy answered(&reader, &quillo::AppearancePortal::answered);
    QSignalSpy changed(&reader, &quillo::AppearancePortal::changed);
    reader.start();
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_EQ(reader.prefersDarkScheme(), true);
    EXPECT_EQ(reader.accentColor(), 0xFF8000u);
    EXPECT_EQ(reader.reducedMotion(), std::nullopt);
    EXPECT_EQ(changed.count(), 1);

    struct Step
    {
        const char *name;
        const char *key;
        QVariant value;
        std::optional<bool> dark;
        std::optional<bool> reduced;
    };
    const Step steps[] = {
        {"prefer light", "color-scheme", QVariant::fromValue(uint(2)), false, std::nullopt},
        {"no preference", "color-scheme", QVariant::fromValue(uint(0)), std::nullopt, std::nullopt},
        {"reduced motion", "reduced-motion", QVariant::fromValue(uint(1)), std::nullopt, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const int before = int(changed.count());
        portal.change(QLatin1String(step.key), step.value);
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }, 5000));
        EXPECT_EQ(reader.prefersDarkScheme(), step.dark);
        EXPECT_EQ(reader.reducedMotion(), step.reduced);
    }
    // The same value again is no change; a value of another namespace is none of ours.
    const int before = int(changed.count());
    portal.change(QStringLiteral("reduced-motion"), QVariant::fromValue(uint(1)));
    emit portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                               QDBusVariant(QVariant::fromValue(uint(1))));
    portal.change(QStringLiteral("color-scheme"), QVariant::fromValue(uint(1))); // a real change, as a marker
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }, 5000));
    EXPECT_EQ(changed.count(), before + 1);
}

TEST_F(AppearancePortalTest, WithoutAPortalNothingIsStated)
{
    quillo::AppearancePortal reader(QDBusConnection::sessionBus());
    QSignalSpy answered(&reader, &quillo::AppearancePortal::answered);
    reader.start();
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_TRUE(reader.hasAnswered());
    EXPECT_EQ(reader.prefersDarkScheme(), std::nullopt);
    EXPECT_EQ(reader.reducedMotion(), std::nullopt);
    EXPECT_EQ(reader.accentColor(), std::nullopt);
}

TEST(AppearancePortalValues, UnknownAndOutOfRangeValuesStateNothing)
{
    using P = quillo::AppearancePortal;
    EXPECT_EQ(P::parseColorScheme(QVariant::fromValue(uint(3))), std::nullopt);
    EXPECT_EQ(P::parseColorScheme(QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(P::parseColorScheme(QVariant()), std::nullopt);
    EXPECT_EQ(P::parseReducedMotion(QVariant::fromValue(uint(7))), std::nullopt);
    EXPECT_EQ(P::parseAccentColor(QVariant::fromValue(uint(1))), std::nullopt);
}

} // namespace

#include "AppearancePortalTest.moc"
