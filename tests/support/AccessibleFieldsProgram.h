// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/WaitUntil.h"

#include <QHash>
#include <QProcess>
#include <QRect>

namespace quillo::test {

// The accessible fields program (tests/support/AccessibleFieldsMain.cpp) running beside a test, with its
// controls' rectangles on the screen as it prints them once its window is active.
class AccessibleFieldsProgram
{
public:
    // The test's own environment on xcb; answering: the program answers on the accessibility bus whatever
    // the desktop's switch says (else only when the switch was on as it started, as Qt programs do).
    static QProcessEnvironment environment(bool answering)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        if (answering)
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

    // first: the control focused first; place: where the window goes ("X,Y"), or the program's default.
    AccessibleFieldsProgram(const QString &program, const QProcessEnvironment &environment,
                            const QString &first, const QString &place = {})
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, place.isEmpty() ? QStringList{first} : QStringList{first, place});
    }
    ~AccessibleFieldsProgram()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool shown()
    {
        return waitUntil([&] {
            while (m_process.canReadLine()) {
                const QStringList parts = QString::fromUtf8(m_process.readLine()).split(u' ');
                if (parts.size() == 5)
                    m_controls.insert(parts[0], QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(),
                                                      parts[4].toInt()));
            }
            return m_controls.size() == 3;
        });
    }
    QRect control(const QString &name) const { return m_controls.value(name); }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QHash<QString, QRect> m_controls;
};

} // namespace quillo::test
