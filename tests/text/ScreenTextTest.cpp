// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "text/SecretDetector.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(Explore, Terminal)
{
    const QStringList lines{QStringLiteral("$ cat .env"),
                            QStringLiteral("AWS_ACCESS_KEY_ID=AKIAIOSFODNN7EXAMPLE"),
                            QStringLiteral("OPENAI_API_KEY=sk-proj-4fQx9TbR2mLk8WcVn3YpZs7HdJ1eGuA6"),
                            QStringLiteral("GITHUB_TOKEN=ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI"),
                            QStringLiteral("DB_PASSWORD=Tr0ub4dor-horse-staple"),
                            QStringLiteral("ADMIN_EMAIL=ops.team@example.com"),
                            QStringLiteral("user@host:~/app$ ")};
    for (int px : {12, 13, 14}) {
        QList<test::PlacedText> pieces;
        for (int i = 0; i < lines.size(); ++i)
            pieces.append({lines[i], {10, 20 + i * (px + 6)}});
        const QImage page = test::renderText(QSize(640, 30 + lines.size() * (px + 6)), pieces,
                                             QStringLiteral("DejaVu Sans Mono"), px, QColor(220, 220, 220),
                                             QColor(30, 30, 30));
        for (int threads : {2, 8}) {
            const auto read = TextEngine::read(page, {{QStringLiteral("eng")}, false, threads});
            std::cout << "px " << px << " threads " << threads << "\n";
            for (const auto &l : *read)
                std::cout << "  [" << l.text.toStdString() << "]\n";
            for (const auto &m : SecretDetector::matchLines(*read, SecretDetector::Categories::fromInt(43)))
                std::cout << "  -> " << m.kind.toStdString() << "\n";
        }
    }
}

} // namespace
} // namespace quillo
