// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FilingRule.h"
#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"

#include <QList>
#include <QString>

namespace quillo {

// How a screenshot is grabbed, what happens after it, and where and how it is saved
// (QUILLO_CAPTURE_PREFERENCES).
class CapturePreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_CAPTURE_PREFERENCES)

public:
    explicit CapturePreferences(DefaultsStore &store, QObject *parent = nullptr);

    // The user's Pictures folder + "/Screenshots"; worked out once per process and never created here.
    static QString defaultExportLocation();

    // Where stored filing rules that do not decode are kept (a JSON array), so that writing the rules that
    // do never destroys them. The list is only ever appended to.
    static constexpr QStringView unreadableFilingRulesKey = u"filingRulesUnreadable";

private:
    void setAsideUnreadableFilingRules();
};

} // namespace quillo
