// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace quillo::test {

// A service double that is available until told otherwise; setAvailable announces a real change only.
template <typename Interface> class FakeService : public Interface
{
public:
    explicit FakeService(QStringList *log = nullptr) : m_log(log) {}

    bool isAvailable() const override { return m_available; }
    void setAvailable(bool available)
    {
        if (m_available == available)
            return;
        m_available = available;
        emit this->availabilityChanged();
    }

protected:
    void note(const QString &line) const
    {
        if (m_log)
            *m_log << line;
    }

private:
    QStringList *m_log;
    bool m_available = true;
};

} // namespace quillo::test
