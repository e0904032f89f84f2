// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as any program (or a half-written disk) may leave it: every setting is read, written
// back, and must read the same the second time.
#include "FuzzSupport.h"

#include "core/DefaultsStore.h"
#include "core/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>

using namespace quillo;

namespace {

QList<QObject *> groups(Preferences &preferences)
{
    return {&preferences.general(),     &preferences.capture(),   &preferences.backgrounds(),
            &preferences.quickAccess(), &preferences.overlay(),   &preferences.editor(),
            &preferences.text(),        &preferences.recording(), &preferences.history()};
}

QVariantList values(Preferences &preferences)
{
    QVariantList all;
    for (QObject *group : groups(preferences)) {
        const QMetaObject *meta = group->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            all << meta->property(i).read(group);
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzing::bytes(data, size);
    // Anything but a JSON object starts the store empty (Qt's parser decides): only objects reach our reads.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject())
        return 0;
    const QString path = fuzzing::folder() + QStringLiteral("/settings.json");
    fuzzing::writeFile(path, input);
    QVariantList first;
    {
        DefaultsStore store(path);
        const QStringList keys = document.object().keys();
        for (const QString &key : keys) {
            store.boolValue(key);
            store.integerValue(key);
            store.stringValue(key);
            store.arrayValue(key);
        }
        Preferences preferences(store);
        first = values(preferences);
        // Every value written back as it was read.
        for (QObject *group : groups(preferences)) {
            const QMetaObject *meta = group->metaObject();
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
                meta->property(i).write(group, meta->property(i).read(group));
        }
        store.flush();
    }
    DefaultsStore again(path);
    Preferences reread(again);
    const QVariantList second = values(reread);
    fuzzing::check(first.size() == second.size(), "settings count changed");
    for (qsizetype i = 0; i < first.size(); ++i)
        fuzzing::check(first[i] == second[i], "a setting reads differently after it was written back",
                       QString::number(i));
    return 0;
}
