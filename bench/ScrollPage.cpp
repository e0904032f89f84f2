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
    }

    static constexpr int rowHeight = 50;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = painter.font();
        font.setPixelSize(22);
        painter.setFont(font);
        for (int row = m_offset / rowHeight; row * rowHeight < m_offset + height(); ++row) {
            const QRect band(0, row * rowHeight - m_offset, width(), rowHeight);
            const int grey = 20 + 3 * ((row * 7) % 60);
            painter.fillRect(band, QColor(grey, grey, grey));
            painter.setPen(grey > 110 ? Qt::black : Qt::white);
            for (int column = 0; column * 320 < width(); ++column)
                painter.drawText(band.adjusted(60 + column * 320, 0, 0, 0), Qt::AlignVCenter,
                                 QStringLiteral("Row %1 column %2").arg(row + 1).arg(column + 1));
        }
    }

    void wheelEvent(QWheelEvent *event) override
    {
        const int notches = -event->angleDelta().y() / 120;
        m_offset = std::clamp(m_offset + notches * 60, 0, std::max(0, m_pageRows - height()));
        update();
    }

private:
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
