// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace quillo {

class ToastCenter;
class UploadService;

// The account key's field with Save and Remove, and below it what the keyring holds. The key lives only in
// the desktop's keyring; a stored key is never shown. The Cloud page (library) and the Claude page
// (questions) both carry it: one key serves both. The caller places the two widgets in its group.
class AccountKeyControls : public QObject
{
    Q_OBJECT

public:
    AccountKeyControls(UploadService &uploads, ToastCenter &toast, QObject *parent = nullptr);

    QLineEdit *keyField() const { return m_keyField; }
    QAbstractButton *saveButton() const { return m_saveKey; }
    QAbstractButton *removeButton() const { return m_removeKey; }
    // The field's row (the caller labels it) and the status line beneath it.
    QWidget *fieldRow() const { return m_fieldRow; }
    QLabel *statusLine() const { return m_keyStatus; }
    QString status() const;

    void refresh();

private:
    void save(const QString &key);

    UploadService &m_uploads;
    ToastCenter &m_toast;
    QWidget *m_fieldRow = nullptr;
    QLineEdit *m_keyField = nullptr;
    QAbstractButton *m_saveKey = nullptr;
    QAbstractButton *m_removeKey = nullptr;
    QLabel *m_keyStatus = nullptr;
    QString m_saveProblem;
};

} // namespace quillo
