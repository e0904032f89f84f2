// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/SecretDetector.h"

#include <QString>

#include <optional>

namespace quillo {

// A setting line of the kind a terminal shows for ".env" files and shell exports, "NAME=value", whose
// upper-case name says it holds a secret (DB_PASSWORD, GITHUB_TOKEN, OPENAI_API_KEY) or an address
// (ADMIN_EMAIL). Its name is recognised through the engine's usual noise in small monospace text (the
// underscore read as a space or a full stop, one letter misread: "DB_PASSHORD", "ADMIN EMATL"), so its
// value is found even where the value itself reads as garbage; and one whose value reads like a generated
// credential, for a name read past knowing. Pure.
class SecretSetting
{
public:
    struct Value
    {
        SecretDetector::Category category;
        QString kind;   // "Secret" or "Email"
        qsizetype from; // the value's UTF-16 units in the line: all after the "=", trailing blanks aside
        qsizetype to;
    };

    SecretSetting() = delete;

    static std::optional<Value> in(const QString &line);
};

} // namespace quillo
