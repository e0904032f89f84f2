// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as any program (or a half-written disk) may leave it: every setting is read and written
// back, and the file then written must read as exactly those values.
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

// Every setting by its property name.
QList<std::pair<QString, QVariant>> values(Preferences &preferences)
{
    QList<std::pair<QString, QVariant>> all;
    for (QObject *group : groups(preferences)) {
        const QMetaObject *meta = group->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            all.append({QString::fromLatin1(meta->property(i).name()), meta->property(i).read(group)});
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzing::bytes(data, size);
    // Anything but a JSON object starts the store empty (Qt's parser decides): only objects reach our reads.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject())
        return 0;
    const QString path = fuzzing::folder() + QStringLiteral("/settings.json");
    fuzzing::writeFile(path, input);
    QList<std::pair<QString, QVariant>> first;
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
        // Every value written back as it was read (a setter may normalise it, as a folder's path).
        for (QObject *group : groups(preferences)) {
            const QMetaObject *meta = group->metaObject();
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
                meta->property(i).write(group, meta->property(i).read(group));
        }
        first = values(preferences);
        store.flush();
    }
    DefaultsStore again(path);
    Preferences reread(again);
    const QList<std::pair<QString, QVariant>> second = values(reread);
    for (qsizetype i = 0; i < first.size(); ++i)
        fuzzing::check(first[i] == second[i], "a setting reads differently from what was written",
                       first[i].first);
    return 0;
}
