// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractButton;

namespace quillo {

class AccountKeyControls;
class CustomEndpointGroup;
class HSegmented;
class S3SettingsGroup;
class SettingsGroup;
class UploadService;

// The Cloud tab: the upload provider, automatic upload, the library with the account key kept in the
// desktop's keyring (a stored key is never shown), S3-compatible storage, the user's own endpoint, and a
// test upload of a small picture. Every change is saved at once.
class CloudPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr QStringView testFileName = u"quillo-upload-test.png";

    explicit CloudPage(const SettingsPageContext &context, QWidget *parent = nullptr);

    HSegmented *providerPicker() const { return m_provider; }
    SettingsGroup *libraryGroup() const { return m_library; }
    S3SettingsGroup *s3Group() const { return m_s3; }
    CustomEndpointGroup *customGroup() const { return m_custom; }
    QLineEdit *keyField() const;
    QAbstractButton *saveKeyButton() const;
    QAbstractButton *removeKeyButton() const;
    QAbstractButton *openLibraryButton() const { return m_openLibrary; }
    QAbstractButton *testButton() const { return m_test; }
    // What the page says of the key and the keyring.
    QString keyStatus() const;
    bool isTesting() const { return m_testing; }
    // "This build has no Quillo server set up." in a build without one, else null.
    QWidget *noServerNote() const { return m_noServer; }

signals:
    void testFinished(bool linked);

private:
    void withoutServer();
    void refresh();
    void testUpload();
    void setTesting(bool testing);

    SettingsPageContext m_context;
    UploadService &m_uploads;
    HSegmented *m_provider = nullptr;
    SettingsGroup *m_library = nullptr;
    QWidget *m_libraryRow = nullptr;
    AccountKeyControls *m_key = nullptr;
    QAbstractButton *m_openLibrary = nullptr;
    QWidget *m_noServer = nullptr;
    S3SettingsGroup *m_s3 = nullptr;
    CustomEndpointGroup *m_custom = nullptr;
    QWidget *m_testRow = nullptr;
    QAbstractButton *m_test = nullptr;
    bool m_testing = false;
};

} // namespace quillo
