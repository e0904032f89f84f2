// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace quillo::test {

// A test server in a program of its own (an S3-compatible server on node, a python endpoint) that listens
// on 127.0.0.1, prints "port <n>" when ready and then one line per thing it wants the test to see. It stops
// when its standard input closes, so it never outlives the test, also when the test crashes.
class LoopbackServerProcess
{
public:
    ~LoopbackServerProcess() { stop(); }

    // True once the program printed its port within the time.
    bool start(const QString &program, const QStringList &arguments, int timeoutMs = 30'000)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(timeoutMs))
            return false;
        // Blocking is fine here: nothing else runs until the server is there.
        const QDeadlineTimer deadline(timeoutMs);
        while (m_port == 0 && m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            collect();
        }
        return m_port != 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10'000)) {
            m_process.kill();
            m_process.waitForFinished(5'000);
        }
        m_port = 0;
    }

    quint16 port() const { return m_port; }
    QUrl origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    QByteArray errors() { return m_process.readAllStandardError(); }

    // The lines printed after the port so far.
    const QList<QByteArray> &lines()
    {
        collect();
        return m_lines;
    }

private:
    void collect()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(end).trimmed();
            m_buffer.remove(0, end + 1);
            if (m_port == 0 && line.startsWith("port "))
                m_port = quint16(line.mid(5).toUInt());
            else
                m_lines << line;
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    quint16 m_port = 0;
};

} // namespace quillo::test
