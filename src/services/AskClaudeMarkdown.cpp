// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeMarkdown.h"

#include "services/SafeLink.h"

#include <optional>

namespace quillo::AskClaudeMarkdown {

namespace {

QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

qsizetype runLength(QStringView text, qsizetype at, QChar c)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == c)
        ++end;
    return end - at;
}

class InlineRenderer
{
public:
    explicit InlineRenderer(QStringView text) : m_text(text) {}

    QString render()
    {
        QString out;
        while (m_at < m_text.size()) {
            if (!(escape(out) || code(out) || image(out) || link(out) || autolink(out) || emphasis(out)))
                out += escaped(m_text.sliced(m_at++, 1));
        }
        return out;
    }

private:
    bool escape(QString &out)
    {
        if (m_text[m_at] != u'\\' || m_at + 1 >= m_text.size() || !m_text[m_at + 1].isPunct())
            return false;
        out += escaped(m_text.sliced(m_at + 1, 1));
        m_at += 2;
        return true;
    }

    bool code(QString &out)
    {
        if (m_text[m_at] != u'`')
            return false;
        const qsizetype ticks = runLength(m_text, m_at, u'`');
        for (qsizetype i = m_at + ticks; i < m_text.size();) {
            const qsizetype run = runLength(m_text, i, u'`');
            if (run == ticks) {
                out += QStringLiteral("<code>") + escaped(m_text.sliced(m_at + ticks, i - m_at - ticks)) +
                       QStringLiteral("</code>");
                m_at = i + run;
                return true;
            }
            i += run > 0 ? run : 1;
        }
        out += escaped(m_text.sliced(m_at, ticks));
        m_at += ticks;
        return true;
    }

    // [text](address): the end of the text and the address, when the syntax is complete.
    std::optional<std::pair<qsizetype, qsizetype>> linkAt(qsizetype open) const
    {
        if (open >= m_text.size() || m_text[open] != u'[')
            return std::nullopt;
        const qsizetype close = m_text.indexOf(u']', open + 1);
        if (close < 0 || close + 1 >= m_text.size() || m_text[close + 1] != u'(')
            return std::nullopt;
        const qsizetype end = m_text.indexOf(u')', close + 2);
        if (end < 0)
            return std::nullopt;
        return std::pair{close, end};
    }

    bool image(QString &out)
    {
        if (m_text[m_at] != u'!')
            return false;
        const auto found = linkAt(m_at + 1);
        if (!found)
            return false;
        out += escaped(m_text.sliced(m_at, found->second + 1 - m_at));
        m_at = found->second + 1;
        return true;
    }

    bool link(QString &out)
    {
        const auto found = linkAt(m_at);
        if (!found)
            return false;
        const auto [close, end] = *found;
        const QString label = InlineRenderer(m_text.sliced(m_at + 1, close - m_at - 1)).render();
        const QString address = m_text.sliced(close + 2, end - close - 2).trimmed().toString();
        if (const std::optional<QUrl> url = SafeLink::fromText(address))
            out += QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(escaped(url->toString(QUrl::FullyEncoded)), label);
        else
            out += escaped(m_text.sliced(m_at, end + 1 - m_at));
        m_at = end + 1;
        return true;
    }

    bool autolink(QString &out)
    {
        if (m_text[m_at] != u'<')
            return false;
        const qsizetype end = m_text.indexOf(u'>', m_at + 1);
        if (end < 0)
            return false;
        const QStringView inner = m_text.sliced(m_at + 1, end - m_at - 1);
        if (inner.contains(u' ') || inner.contains(u'\n'))
            return false;
        const std::optional<QUrl> url = SafeLink::fromText(inner.toString());
        if (!url)
            return false;
        out += QStringLiteral("<a href=\"%1\">%2</a>")
                   .arg(escaped(url->toString(QUrl::FullyEncoded)), escaped(inner));
        m_at = end + 1;
        return true;
    }

    bool emphasis(QString &out)
    {
        const QChar c = m_text[m_at];
        if (c != u'*' && c != u'_' && c != u'~')
            return false;
        const qsizetype run = runLength(m_text, m_at, c);
        const qsizetype width = c == u'~' ? 2 : std::min<qsizetype>(run, 2);
        if (run < width || (c == u'~' && run != 2))
            return false;
        // Underscores inside a word (snake_case) are no emphasis.
        if (c == u'_' && m_at > 0 && isWordCharacter(m_text[m_at - 1]))
            return false;
        const qsizetype start = m_at + width;
        if (start >= m_text.size() || m_text[start].isSpace())
            return false;
        const QString delimiter(width, c);
        for (qsizetype close = m_text.indexOf(delimiter, start + 1); close > start;
             close = m_text.indexOf(delimiter, close + 1)) {
            if (m_text[close - 1].isSpace())
                continue;
            if (width == 1 && close + 1 < m_text.size() && m_text[close + 1] == c)
                continue;
            if (c == u'_' && close + width < m_text.size() && isWordCharacter(m_text[close + width]))
                continue;
            const QString inner = InlineRenderer(m_text.sliced(start, close - start)).render();
            const QString tag = c == u'~'    ? QStringLiteral("s")
                                : width == 2 ? QStringLiteral("b")
                                             : QStringLiteral("i");
            out += QStringLiteral("<%1>%2</%1>").arg(tag, inner);
            m_at = close + width;
            return true;
        }
        return false;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

QString inlineHtml(QStringView markdown)
{
    return InlineRenderer(markdown).render();
}

QString paragraph(const QString &inlineHtml)
{
    return QStringLiteral("<div style=\"white-space: pre-wrap\">") + inlineHtml + QStringLiteral("</div>");
}

QString run(const QString &inlineHtml)
{
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + inlineHtml + QStringLiteral("</span>");
}

QString toHtml(QStringView markdown)
{
    return paragraph(inlineHtml(markdown));
}

} // namespace quillo::AskClaudeMarkdown
