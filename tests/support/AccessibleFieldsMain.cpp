// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Another program's text controls for the tests of the accessible focus: a one-line field, a password field
// and a text view in one window at a fixed place, each control's rectangle on the screen printed to stdout
// ("name x y width height") once the window is active with the first control focused. Run it with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so that Qt answers on the accessibility bus. Arguments: the control to
// focus first (default "field"), and where the window goes ("X,Y"; default 1100,200).
#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Accessible fields"));
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("field"));
    auto *password = new QLineEdit(&window);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    auto *notes = new QTextEdit(&window);
    notes->setObjectName(QStringLiteral("notes"));
    for (QWidget *control :
         {static_cast<QWidget *>(field), static_cast<QWidget *>(password), static_cast<QWidget *>(notes)})
        layout->addWidget(control);
    const QStringList place = argc > 2 ? QString::fromLocal8Bit(argv[2]).split(u',') : QStringList();
    window.setGeometry(place.size() == 2 ? place[0].toInt() : 1100,
                       place.size() == 2 ? place[1].toInt() : 200, 500, 400);
    window.show();
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("field");
    QWidget *focused = window.findChild<QWidget *>(first);
    if (focused)
        focused->setFocus();
    window.activateWindow();
    // The window manager activates the window in its own time; a test that reads the focus from the
    // accessibility bus must not start before the focus is where it asked.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (!window.isActiveWindow() || (focused && !focused->hasFocus()))
            return;
        poll.stop();
        for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control->objectName().isEmpty())
                continue;
            const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
            std::printf("%s %d %d %d %d\n", qPrintable(control->objectName()), r.x(), r.y(), r.width(),
                        r.height());
        }
        std::fflush(stdout);
    });
    poll.start(50);
    return app.exec();
}
