// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/NamePrompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace quillo {

namespace {

constexpr int fieldWidth = 280;
constexpr int fieldHeight = 24;

QString trimmedOfSpacesAndTabs(const QString &text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

NamePrompt::NamePrompt(const QString &proposedName, QWidget *parent)
    : QDialog(parent), m_field(new QLineEdit(proposedName, this))
{
    setWindowTitle(tr("Quillo"));
    setWindowModality(Qt::ApplicationModal);

    auto *message = new QLabel(tr("Name this capture"), this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    m_field->setFixedSize(fieldWidth, fieldHeight);
    m_field->selectAll();

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    m_useDefault = buttons->addButton(tr("Use Default"), QDialogButtonBox::RejectRole);
    m_save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<QString> NamePrompt::answer() const
{
    if (result() != QDialog::Accepted)
        return std::nullopt;
    const QString name = trimmedOfSpacesAndTabs(m_field->text());
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

QString NamePrompt::fileNameFor(const QString &enteredName, const QString &extension)
{
    QString name = enteredName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('.'));
    return name + QLatin1Char('.') + extension;
}

QFuture<std::optional<QString>> NamePrompt::ask(const QString &proposedName)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();

    auto *prompt = new NamePrompt(proposedName);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    connect(prompt, &QDialog::finished, prompt, [prompt, promise] {
        promise->addResult(prompt->answer());
        promise->finish();
    });
    prompt->open();
    // A tray application is usually not active: bring the prompt forward with the field ready for typing.
    prompt->raise();
    prompt->activateWindow();
    prompt->m_field->setFocus();
    return future;
}

} // namespace quillo
