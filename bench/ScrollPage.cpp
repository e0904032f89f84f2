// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tall page for the resident-memory bench's scrolling captures: a frameless window at the given geometry
// whose content, numbered rows of text each on its own grey, scrolls 60 pixels per wheel notch. Wheel notches
// past the end do nothing.
//   quillo_scroll_page X Y WIDTH HEIGHT [PAGE_ROWS]
#include <QApplication>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {

class ScrollPage : public QWidget
{
public:
    explicit ScrollPage(int pageRows) : m_pageRows(pageRows)
    {
        setWindowTitle(QStringLiteral("Scroll page"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_font.setPixelSize(22);
    }

    static constexpr int rowHeight = 50;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(m_font);
        const int last = (m_offset + height()) / rowHeight;
        for (int row = m_offset / rowHeight; row <= last; ++row)
            paintRow(painter, row, QRect(0, row * rowHeight - m_offset, width(), rowHeight));
    }

    // A line of a document: its number in every column, on a grey of its own among its neighbours.
    static void paintRow(QPainter &painter, int row, const QRect &band)
    {
        const int level = 30 + (row * 37) % 190;
        painter.fillRect(band, QColor(level, level, level + 10));
        painter.setPen(level > 120 ? QColor(20, 20, 20) : QColor(240, 240, 240));
        for (int x = 40; x < band.width(); x += 320)
            painter.drawText(band.adjusted(x, 0, 0, 0), Qt::AlignVCenter,
                             QStringLiteral("Line %1, part %2").arg(row + 1).arg(x / 320 + 1));
    }

    void wheelEvent(QWheelEvent *event) override
    {
        const int notches = -event->angleDelta().y() / 120;
        m_offset = std::clamp(m_offset + notches * 60, 0, std::max(0, m_pageRows - height()));
        update();
    }

private:
    QFont m_font;
    int m_pageRows;
    int m_offset = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    ScrollPage page(args.size() > 5 ? args.at(5).toInt() : 40000);
    page.setWindowFlag(Qt::FramelessWindowHint);
    page.setGeometry(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt());
    page.show();
    return app.exec();
}
