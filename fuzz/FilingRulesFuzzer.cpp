// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The filing rules and export folder as a hand-edited settings file holds them: a capture is filed only
// in an absolute folder, and writing the list back keeps every rule this version cannot read.
#include "FuzzSupport.h"

#include "capture/FilingDestination.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quillo;

namespace {

const QString rulesKey = QStringLiteral("filingRules");

void checkFolder(const QString &folder, const char *what)
{
    fuzzing::check(folder.startsWith(u'/') && folder == QDir::cleanPath(folder), what, folder);
}

// Every element of the stored list, whether it reads as a rule or not.
QJsonArray storedElements(const QJsonValue &value)
{
    if (value.isArray())
        return value.toArray();
    return value.isUndefined() ? QJsonArray() : QJsonArray{value};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(fuzzing::bytes(data, size));
    QJsonObject settings = document.object();
    if (document.isArray())
        settings = QJsonObject{{rulesKey, document.array()}};
    if (settings.isEmpty())
        return 0;
    const QString path = fuzzing::folder() + QStringLiteral("/settings.json");
    fuzzing::writeFile(path, QJsonDocument(settings).toJson(QJsonDocument::Compact));
    QList<FilingRule> rules;
    {
        DefaultsStore store(path);
        Preferences preferences(store);
        CapturePreferences &capture = preferences.capture();
        checkFolder(capture.exportLocation(), "an export folder that is not absolute");
        rules = capture.filingRules();
        // One capture per rule, whose application and title hold the rule's text, and one no rule takes.
        QStringList subjects{QStringLiteral("Other")};
        for (const FilingRule &rule : std::as_const(rules))
            subjects << rule.contains;
        const FilingSettings filing = FilingSettings::from(capture);
        for (const QString &subject : std::as_const(subjects)) {
            CaptureResult::Fields fields;
            fields.appName = subject;
            fields.windowTitle = subject;
            const auto result = CaptureResult::create(QImage(1, 1, QImage::Format_RGB32), 1,
                                                      CaptureResult::Kind::area, fields);
            checkFolder(filingDestination(*result, filing),
                        "a capture filed in a folder that is not absolute");
        }
        capture.setFilingRules(rules);
        store.flush();
    }
    DefaultsStore again(path);
    Preferences reread(again);
    fuzzing::check(reread.capture().filingRules() == rules, "the rules read otherwise once written");
    // Elements that are no rule are kept aside by the write, none lost.
    const QJsonObject written = QJsonDocument::fromJson([&] {
                                    QFile file(path);
                                    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                                }())
                                    .object();
    QJsonArray kept = storedElements(written.value(rulesKey));
    for (const QJsonValue &value :
         storedElements(written.value(CapturePreferences::unreadableFilingRulesKey.toString())))
        kept.append(value);
    for (const QJsonValue &element : storedElements(settings.value(rulesKey))) {
        if (!FilingRule::fromJson(element))
            fuzzing::check(
                kept.contains(element), "a rule this version cannot read was lost",
                QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact)));
    }
    return 0;
}
