// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeMarkdown.h"

#include "services/SafeLink.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quillo::AskClaudeMarkdown {

namespace {

QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

// One character of text as rich text, without a string of its own: most of an answer goes through here.
void appendEscaped(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'<':
        out += QLatin1String("&lt;");
        break;
    case u'>':
        out += QLatin1String("&gt;");
        break;
    case u'&':
        out += QLatin1String("&amp;");
        break;
    case u'"':
        out += QLatin1String("&quot;");
        break;
    default:
        out += c;
    }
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

// The first position at or after `from` where a test holds, remembered: the renderer asks with positions that
// only grow, so each finder passes over its text once however many openers ask (an answer of unclosed
// markers would otherwise be searched to its end once per marker).
class Finder
{
public:
    explicit Finder(std::function<bool(qsizetype)> holds) : m_holds(std::move(holds)) {}

    // The position, or the text's size when there is none.
    qsizetype next(qsizetype from)
    {
        if (from < m_from || m_found < from) {
            m_found = from;
            while (m_found < m_size && !m_holds(m_found))
                ++m_found;
        }
        m_from = from;
        return m_found;
    }

    qsizetype m_size = 0;

private:
    std::function<bool(qsizetype)> m_holds;
    qsizetype m_from = 0;
    qsizetype m_found = -1;
};

// Where the rendering of a growing text stands: up to `at` of the text the rendering is `html` and stays so
// whatever follows, so a longer text resumes there.
struct Settled
{
    qsizetype at = 0;
    qsizetype htmlSize = 0;
};

class InlineRenderer
{
public:
    explicit InlineRenderer(QStringView text) : m_text(text) {}

    // Renders from a point known to be settled (its html already in out).
    QString render(QString out = {}, Settled from = {})
    {
        m_at = from.at;
        // What came before is settled: no span it opened is waiting for its end.
        m_tickScanFrom = from.at;
        m_settled = from;
        m_settled.htmlSize = out.size();
        bool open = false;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (escape(out) || code(out) || image(out) || link(out) || autolink(out) || emphasis(out)) {
                // What a construct decided may change only while its end touches the end of the text, or
                // when it waits for its other half.
                open = open || m_waiting || m_at >= m_text.size();
            } else {
                appendEscaped(out, c);
                ++m_at;
                // A marker left as text may still find its other half in text yet to come.
                open = open || isMarker(c);
            }
            if (!open)
                m_settled = {m_at, out.size()};
        }
        return out;
    }

    Settled settled() const { return m_settled; }

private:
    static bool isMarker(QChar c)
    {
        return c == u'\\' || c == u'`' || c == u'!' || c == u'[' || c == u'<' || c == u'*' || c == u'_' ||
               c == u'~';
    }

    Finder finder(std::function<bool(qsizetype)> holds) const
    {
        Finder made(std::move(holds));
        made.m_size = m_text.size();
        return made;
    }

    Finder &charFinder(QChar c)
    {
        auto found = m_charFinders.find(c.unicode());
        if (found == m_charFinders.end())
            found = m_charFinders
                        .emplace(c.unicode(), finder([this, c](qsizetype at) { return m_text[at] == c; }))
                        .first;
        return found->second;
    }

    bool escape(QString &out)
    {
        if (m_text[m_at] != u'\\' || m_at + 1 >= m_text.size() || !m_text[m_at + 1].isPunct())
            return false;
        out += escaped(m_text.sliced(m_at + 1, 1));
        m_at += 2;
        return true;
    }

    // The start of the first run of exactly `ticks` backticks at or after from (from follows a whole run).
    qsizetype closingTicks(qsizetype from, qsizetype ticks)
    {
        if (!m_tickRunsFound) {
            m_tickRunsFound = true;
            for (qsizetype i = m_tickScanFrom; i < m_text.size();) {
                const qsizetype run = runLength(m_text, i, u'`');
                if (run > 0)
                    m_tickRuns[run].push_back(i);
                i += run > 0 ? run : 1;
            }
        }
        const auto runs = m_tickRuns.find(ticks);
        if (runs == m_tickRuns.end())
            return -1;
        const auto at = std::lower_bound(runs->second.cbegin(), runs->second.cend(), from);
        return at == runs->second.cend() ? -1 : *at;
    }

    bool code(QString &out)
    {
        if (m_text[m_at] != u'`')
            return false;
        const qsizetype ticks = runLength(m_text, m_at, u'`');
        const qsizetype close = closingTicks(m_at + ticks, ticks);
        if (close >= 0) {
            out += QStringLiteral("<code>") + escaped(m_text.sliced(m_at + ticks, close - m_at - ticks)) +
                   QStringLiteral("</code>");
            m_at = close + ticks;
            return true;
        }
        out += escaped(m_text.sliced(m_at, ticks));
        m_at += ticks;
        m_waiting = true;
        return true;
    }

    // [text](address): the end of the text and the address, when the syntax is complete.
    std::optional<std::pair<qsizetype, qsizetype>> linkAt(qsizetype open)
    {
        if (open >= m_text.size() || m_text[open] != u'[')
            return std::nullopt;
        const qsizetype close = charFinder(u']').next(open + 1);
        if (close >= m_text.size() || close + 1 >= m_text.size() || m_text[close + 1] != u'(')
            return std::nullopt;
        const qsizetype end = charFinder(u')').next(close + 2);
        if (end >= m_text.size())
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
        const qsizetype end = charFinder(u'>').next(m_at + 1);
        if (end >= m_text.size())
            return false;
        // No address holds a space, a line break or another '<': each '>' is tried by one '<' at most.
        if (charFinder(u' ').next(m_at + 1) < end || charFinder(u'\n').next(m_at + 1) < end ||
            charFinder(u'<').next(m_at + 1) < end)
            return false;
        const QStringView inner = m_text.sliced(m_at + 1, end - m_at - 1);
        const std::optional<QUrl> url = SafeLink::fromText(inner.toString());
        if (!url)
            return false;
        out += QStringLiteral("<a href=\"%1\">%2</a>")
                   .arg(escaped(url->toString(QUrl::FullyEncoded)), escaped(inner));
        m_at = end + 1;
        return true;
    }

    // Where a delimiter of width characters c may close a span.
    bool closes(qsizetype at, QChar c, qsizetype width) const
    {
        if (at + width > m_text.size() || m_text[at - 1].isSpace())
            return false;
        for (qsizetype i = 0; i < width; ++i)
            if (m_text[at + i] != c)
                return false;
        if (width == 1 && at + 1 < m_text.size() && m_text[at + 1] == c)
            return false;
        if (c == u'_' && at + width < m_text.size() && isWordCharacter(m_text[at + width]))
            return false;
        return true;
    }

    Finder &closerFinder(QChar c, qsizetype width)
    {
        const int key = c.unicode() * 4 + int(width);
        auto found = m_closerFinders.find(key);
        if (found == m_closerFinders.end())
            found = m_closerFinders
                        .emplace(key, finder([this, c, width](qsizetype at) { return closes(at, c, width); }))
                        .first;
        return found->second;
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
        const qsizetype close = closerFinder(c, width).next(start + 1);
        if (close >= m_text.size())
            return false;
        const QString inner = InlineRenderer(m_text.sliced(start, close - start)).render();
        const QString tag = c == u'~'    ? QStringLiteral("s")
                            : width == 2 ? QStringLiteral("b")
                                         : QStringLiteral("i");
        out += QStringLiteral("<%1>%2</%1>").arg(tag, inner);
        m_at = close + width;
        return true;
    }

    QStringView m_text;
    qsizetype m_at = 0;
    Settled m_settled;
    bool m_waiting = false;
    std::map<char16_t, Finder> m_charFinders;
    std::map<int, Finder> m_closerFinders;
    // The starts of the runs of backticks, by length.
    std::map<qsizetype, std::vector<qsizetype>> m_tickRuns;
    bool m_tickRunsFound = false;
    qsizetype m_tickScanFrom = 0;
};

} // namespace

QString inlineHtml(QStringView markdown)
{
    return InlineRenderer(markdown).render();
}

QString inlineHtml(QStringView markdown, Progress &progress)
{
    Settled from;
    QString out;
    if (markdown.startsWith(QStringView(progress.text).first(progress.at))) {
        from = {progress.at, progress.htmlSize};
        out = progress.html.first(progress.htmlSize);
    }
    InlineRenderer renderer(markdown);
    QString html = renderer.render(std::move(out), from);
    progress = {markdown.toString(), html, renderer.settled().at, renderer.settled().htmlSize};
    return html;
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
