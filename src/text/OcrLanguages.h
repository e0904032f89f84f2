// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// Language identifiers between BCP 47 (what settings and callers speak) and the text engine's codes
// ("eng", "chi_sim", "srp_latn"), through ICU's canonical forms. Pure.
class OcrLanguages
{
public:
    OcrLanguages() = delete;

    // The BCP 47 tag of an engine code; none for codes that are no language (orientation, equations) or
    // vertical-script variants.
    static std::optional<QString> tagForCode(const QString &code);
    // The installed code that reads a tag's language in its script (likely subtags added: "zh" is "zh-Hans");
    // none when no installed code does.
    static std::optional<QString> codeForTag(const QString &tag, const QStringList &installed);
    // The codes to load for a request: the requested tags that are installed; for an empty request, the
    // locale's language and English. Each once, in that order; empty when none is installed.
    static QStringList codesFor(const QStringList &tags, const QString &localeName,
                                const QStringList &installed);
    // The tags a capture is read in: the chosen one; with none chosen, the locale's language, English and
    // each of others, each once (empty when others is).
    static QStringList readingLanguages(const QString &chosen, const QString &localeName,
                                        const QStringList &others);
};

} // namespace quillo
