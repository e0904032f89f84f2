// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "settings/SettingsPageContext.h"
#include "support/FakeSettingsShell.h"
#include "support/ManualScheduler.h"
#include "ui/ToastCenter.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quillo::test {

// Settings in a private folder, the window's toasts on a manual clock and a recording shell.
class SettingsFixture : public ::testing::Test
{
protected:
    SettingsFixture()
        : store(std::make_unique<DefaultsStore>(dir.path() + QStringLiteral("/Quillo/settings.json"))),
          prefs(std::make_unique<Preferences>(*store)), toast(scheduler)
    {
    }

    SettingsPageContext context() { return {*prefs, toast, shell}; }

    // The settings file as written now.
    QJsonObject file()
    {
        EXPECT_TRUE(store->flush());
        QFile stored(store->path());
        if (!stored.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(stored.readAll()).object();
    }

    // The keys whose stored value differs between two states of the file.
    static QStringList changedKeys(const QJsonObject &before, const QJsonObject &after)
    {
        QStringList keys;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (before.value(it.key()) != it.value())
                keys << it.key();
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (!after.contains(it.key()))
                keys << it.key();
        }
        return keys;
    }

    // The one child of type T whose accessible name or text is name.
    template <typename T = QAbstractButton> static T *find(QWidget *root, const QString &name)
    {
        T *found = nullptr;
        const QList<T *> children = root->findChildren<T *>();
        for (T *child : children) {
            if (child->accessibleName() == name || child->property("text").toString() == name) {
                EXPECT_EQ(found, nullptr) << "two controls named " << name.toStdString();
                found = child;
            }
        }
        EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
        return found;
    }

    QTemporaryDir dir;
    std::unique_ptr<DefaultsStore> store;
    std::unique_ptr<Preferences> prefs;
    ManualScheduler scheduler;
    ToastCenter toast;
    FakeSettingsShell shell;
};

} // namespace quillo::test
