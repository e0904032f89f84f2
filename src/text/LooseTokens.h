// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace quillo {

// Keys and tokens the engine broke into pieces and misread past every rule's shape ("//xschp_onhINity2cbzI
// 1 ih2SyypeL.v37aSoxGDAtgAGoit" for a source-host token inside an address): a run of words that look like
// token text (digits among letters, capitals inside a word), joined by one or two blanks and scraps of a
// character or two, with at least one word long and mixed enough to be a key on its own. Words end at blanks
// and at the separators of a setting ("=", ":"), so a setting's name stays out of the run. Prose, whose
// words are letters alone, never forms one. So are hex digests read with look-alikes and broken at a blank
// ("c716205afcOfc267f8c97f97 1beecb7 f0325fa0f"). Pure.
class LooseTokens
{
public:
    LooseTokens() = delete;

    // The UTF-16 ranges [from, to) of such runs in text.
    static QList<std::pair<qsizetype, qsizetype>> in(const QString &text);
    // Whether text is made of names rather than key text: identifiers and paths ("ChartWidgetOptionsV2",
    // "example/chartWidget/branch/mainV2"), most of whose letters stand in words.
    static bool readsAsNames(QStringView text);
};

} // namespace quillo
