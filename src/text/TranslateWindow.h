// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QStackedWidget;

namespace quillo {

class HPopup;
class Scheduler;
class StyledButton;
class TextPreferences;
class TranslateModel;
class TranslateWindowSection;
class TranslationRun;
class Translator;
class WindowSystem;

// The translate window: the recognised text above its translation into the chosen language, a picker of the
// languages the translator offers, and buttons that copy either text. It floats above normal windows. The
// caller shows it; the translation and the language list start when it is first shown.
class TranslateWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{560, 460};
    static constexpr QSize smallestSize{420, 340};
    static constexpr qint64 copiedMs = 1200;

    struct Services
    {
        Translator &translator;
        TextPreferences &preferences;
        Scheduler &scheduler;       // for the "Copied" title's timeout
        WindowSystem &windowSystem; // where the pointer is: the window opens on that screen
    };

    enum class Copied { none, original, translation };

    // preferredLanguages decides the default target; without it, the user's languages.
    TranslateWindow(const QString &text, Services services,
                    std::optional<QStringList> preferredLanguages = std::nullopt, QWidget *parent = nullptr);
    ~TranslateWindow() override;

    TranslateModel &model() const { return *m_model; }
    Copied copied() const { return m_copied; }
    // Puts text on the clipboard and titles the button of tag "Copied" for a while.
    void copy(const QString &text, Copied tag);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void centreOnScreen();
    QWidget *makeTargetRow();
    QWidget *makeTranslationContent();
    QWidget *makeFooter();
    void rebuildPopup();
    void loadTargets();
    void showSourceTitle();
    void showResult();
    void showCopied();
    void restyle();

    Services m_services;
    TranslateModel *m_model;
    TranslationRun *m_run;
    TranslateWindowSection *m_source = nullptr;
    TranslateWindowSection *m_target = nullptr;
    QLabel *m_originalText = nullptr;
    QHBoxLayout *m_targetRow = nullptr;
    QLabel *m_translateTo = nullptr;
    HPopup *m_popup = nullptr;
    QStringList m_popupTargets; // what m_popup offers
    QStackedWidget *m_result = nullptr;
    QLabel *m_translationText = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_progressText = nullptr;
    QWidget *m_separator = nullptr;
    QLabel *m_note = nullptr;
    StyledButton *m_copyOriginal = nullptr;
    StyledButton *m_copyTranslation = nullptr;
    Copied m_copied = Copied::none;
    bool m_shownOnce = false;
};

} // namespace quillo
