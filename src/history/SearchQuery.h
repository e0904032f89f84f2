// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QStringView>

namespace quillo {

// A history search as typed: its terms are the pieces between runs of whitespace (any Unicode whitespace,
// line breaks too), kept as typed; every comparison with them ignores case and diacritics (SearchFold).
class SearchQuery
{
public:
    SearchQuery() = delete;

    // No terms for an empty or all-whitespace query.
    static QStringList terms(QStringView query);
};

} // namespace quillo
