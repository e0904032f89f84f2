// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The answer view while a long answer streams in: each update lays out only the open end of the growing
// paragraph, and whatever the chunks, the view shows, wraps and copies what the whole answer shows at once.
#include "services/AskClaudeAnswerView.h"
#include "support/StreamedAnswer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <functional>

#include <gtest/gtest.h>

namespace quillo {
namespace {

constexpr int viewWidth = 300;

using test::StreamedAnswer::chunks;
using test::StreamedAnswer::mixedParagraph;

QList<qsizetype> evenChunks(qsizetype total, qsizetype size)
{
    QList<qsizetype> lengths;
    for (qsizetype at = 0; at < total; at += size)
        lengths << std::min(size, total - at);
    return lengths;
}

QString ordinaryParagraph(qsizetype size)
{
    return QStringLiteral("Ordinary words of an answer, and `code` now and then. ")
        .repeated(int(size / 54) + 1);
}

std::unique_ptr<AskClaudeAnswerView> shownView(int width = viewWidth)
{
    auto view = std::make_unique<AskClaudeAnswerView>();
    view->resize(width, 200);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
}

// The laid-out lines, block by block: where each begins on its line (a right-to-left one at the right) and
// its text.
QStringList lines(const QTextDocument &document)
{
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        document.documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            out << QString::number(qRound(layout->lineAt(i).naturalTextRect().left())) + u'|' +
                       block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    }
    return out;
}

// A point on the laid-out line of that index, x from its left.
QPoint pointOnLine(const QTextDocument &document, int index, int x)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (index < layout->lineCount()) {
            const QRectF line = layout->lineAt(index).rect().translated(layout->position());
            return {x, int(line.center().y())};
        }
        index -= layout->lineCount();
    }
    return {};
}

// Streams text from its first characters on in chunks of the given lengths, calling after(chunk length)
// after each update.
void stream(AskClaudeAnswerView &view, const QString &text, const QList<qsizetype> &lengths,
            const std::function<void(qsizetype)> &after = {}, qsizetype from = 0)
{
    qsizetype at = from;
    for (const qsizetype length : lengths) {
        at += length;
        view.setMarkdown(text.first(at));
        if (after)
            after(length);
    }
}

// What a view shows, compared with one single layout of the same text at the same width: the same rich
// text, the same lines and the same height.
void expectShowsAsOneLayout(const AskClaudeAnswerView &view, const AskClaudeAnswerView &reference)
{
    const std::unique_ptr<QTextDocument> shown = view.wholeDocument();
    const std::unique_ptr<QTextDocument> whole = reference.wholeDocument();
    EXPECT_EQ(shown->toHtml().toStdString(), whole->toHtml().toStdString());
    whole->setTextWidth(view.document()->textWidth());
    EXPECT_EQ(lines(*view.document()).join(u'\n').toStdString(), lines(*whole).join(u'\n').toStdString());
    EXPECT_EQ(view.document()->size().height(), whole->size().height());
}

// However the answer is cut into chunks (markers and line breaks at a chunk's end, spans closing pieces
// later), the streamed view shows what the whole answer shows at once, its line breaks included.
TEST(AskClaudeAnswerViewTest, StreamedInAnyChunksItShowsTheWholeAnswer)
{
    const struct
    {
        const char *name;
        QString text;
        QString plain; // the text shown, where the case is about it
    } cases[] = {
        {"line break before a later span", QStringLiteral("First line\n`code` after"),
         QStringLiteral("First line\ncode after")},
        {"blank line before a later span", QStringLiteral("One\n\n**bold** two"),
         QStringLiteral("One\n\nbold two")},
        {"line break first", QStringLiteral("\n`b` and\n"), QStringLiteral("\nb and\n")},
        {"long mixed paragraph", mixedParagraph(3000), {}},
        {"paragraphs after a long one",
         ordinaryParagraph(2000) + QStringLiteral("\n\nNext *one*\n") + ordinaryParagraph(1500),
         {}},
        {"emphasis over many lines",
         QStringLiteral("Start *") + ordinaryParagraph(900) + QStringLiteral("end* tail ") +
             ordinaryParagraph(600),
         {}},
        {"a word longer than a line",
         QStringLiteral("x").repeated(700) + QStringLiteral(" then words ").repeated(40),
         {}},
        {"right-to-left words", QString::fromUtf8("שלום עולם ").repeated(150), {}},
        {"right-to-left words in a left-to-right paragraph",
         QStringLiteral("Start ") + QString::fromUtf8("שלום עולם and more words ").repeated(80),
         {}},
        {"right-to-left after left-to-right",
         ordinaryParagraph(1500) + QStringLiteral("\n") + QString::fromUtf8("שלום עולם ").repeated(60),
         {}},
    };
    for (const auto &c : cases) {
        const auto whole = shownView();
        whole->setMarkdown(c.text);
        if (!c.plain.isEmpty()) {
            EXPECT_EQ(whole->wholeDocument()->toPlainText(), c.plain) << c.name;
        }
        const QList<QList<qsizetype>> chunkings{evenChunks(c.text.size(), 1), evenChunks(c.text.size(), 11),
                                                evenChunks(c.text.size(), 64), chunks(c.text.size(), 3),
                                                chunks(c.text.size(), 5)};
        for (qsizetype i = 0; i < chunkings.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + ", chunking " + std::to_string(i));
            const auto streamed = shownView();
            stream(*streamed, c.text, chunkings[i]);
            expectShowsAsOneLayout(*streamed, *whole);
            if (!c.plain.isEmpty()) {
                EXPECT_EQ(streamed->wholeDocument()->toPlainText(), c.plain);
            }
        }
        // Each line break arriving as a chunk's last character.
        if (!c.plain.isEmpty()) {
            const auto streamed = shownView();
            for (qsizetype at = c.text.indexOf(u'\n'); at >= 0; at = c.text.indexOf(u'\n', at + 1))
                streamed->setMarkdown(c.text.first(at + 1));
            streamed->setMarkdown(c.text);
            EXPECT_EQ(streamed->wholeDocument()->toPlainText(), c.plain)
                << c.name << ", breaks ending chunks";
        }
    }
}

// What an update lays out again is bounded by its chunk and a few lines of the open end, not by the
// paragraph: the blocks each edit touches stay small while one paragraph grows to 20,000 characters, even
// when updates end inside spans still open.
TEST(AskClaudeAnswerViewTest, AnUpdateLaysOutOnlyTheOpenEnd)
{
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"ordinary", ordinaryParagraph(20000)},
        {"mixed markers", mixedParagraph(20000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = shownView();
        QTextDocument *document = view->document();
        qsizetype laidOut = 0;
        QObject::connect(document, &QTextDocument::contentsChange, view.get(), [&](int from, int, int added) {
            const QTextBlock first = document->findBlock(from);
            const QTextBlock last = document->findBlock(from + added);
            laidOut += last.position() + last.length() - first.position();
        });
        // About twelve lines at this width, however long the paragraph.
        const qsizetype openEnd = 12 * viewWidth / QFontMetrics(view->font()).averageCharWidth();
        qsizetype most = 0;
        stream(*view, c.text, chunks(c.text.size(), 7), [&](qsizetype chunk) {
            // Twice at most: cutting a piece off lays the open end out once more.
            EXPECT_LE(laidOut, 2 * (chunk + openEnd));
            most = std::max(most, laidOut);
            laidOut = 0;
        });
        EXPECT_GT(document->blockCount(), 20) << "the paragraph was not cut";
        RecordProperty(std::string(c.name) + "_most_laid_out", int(most));
    }
}

// The pieces are the view's own: copying across them gives the paragraph without breaks, and a new width
// lays the whole paragraph out again as one.
TEST(AskClaudeAnswerViewTest, CopyAndResizeSeeOneParagraph)
{
    const QString text = ordinaryParagraph(4000) + QStringLiteral("\nlast line");
    const auto view = shownView();
    stream(*view, text, chunks(text.size(), 9));
    ASSERT_GT(view->document()->blockCount(), 3);
    const QString shown = view->wholeDocument()->toPlainText();

    // A drag from the second line to the second-to-last one's middle, over several cuts.
    const int lineCount = int(lines(*view->document()).size());
    const QPoint start = pointOnLine(*view->document(), 1, 20);
    const QPoint end = pointOnLine(*view->document(), lineCount - 2, 100);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    // QTest's move carries no pressed button for a widget.
    QMouseEvent drag(QEvent::MouseMove, end, view->viewport()->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drag);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, end);
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_GT(copied.size(), 1000);
    EXPECT_FALSE(copied.contains(u'\n'));
    EXPECT_TRUE(shown.contains(copied));

    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), shown);

    QString answer = text;
    for (const int width : {420, 180}) {
        SCOPED_TRACE(width);
        view->resize(width, view->height());
        const auto reference = shownView(width);
        reference->setMarkdown(answer);
        expectShowsAsOneLayout(*view, *reference);
        const QString longer = answer + QStringLiteral(" and more `code`").repeated(60);
        stream(*view, longer, chunks(longer.size() - answer.size(), 4), {}, answer.size());
        reference->setMarkdown(longer);
        expectShowsAsOneLayout(*view, *reference);
        answer = longer;
    }
}

} // namespace
} // namespace quillo
