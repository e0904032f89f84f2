// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// The one log line of an unavailable service: the first use says that what is missing is not part of this
// build; later uses stay quiet.
class UnavailableNotice
{
public:
    // what is a static string ("capturing", "the settings window").
    explicit UnavailableNotice(const char *what) : m_what(what) {}

    void note() const;

private:
    const char *m_what;
    mutable bool m_said = false;
};

} // namespace quillo
