// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The standard dialogs a window asks through: message boxes, questions and file dialogs,
// all owned by (and modal to) the given window. Tests answer them without a screen.
class Dialogs
{
public:
    enum class Answer { Yes, No, Cancel };

    struct FileFilter {
        QString label;
        QString patterns; // space-separated, e.g. "*.md *.markdown"
    };

    virtual ~Dialogs() = default;

    virtual void information(QWidget *owner, const QString &title, const QString &text) = 0;
    virtual void warning(QWidget *owner, const QString &title, const QString &text) = 0;
    virtual void error(QWidget *owner, const QString &title, const QString &text) = 0;
    virtual bool ask_yes_no(QWidget *owner, const QString &title, const QString &text) = 0;
    virtual Answer ask_yes_no_cancel(QWidget *owner, const QString &title, const QString &text) = 0;
    // A question answered by one of the named buttons; gives the index of the one chosen.
    // Return and Escape both take `safe_choice`, the answer that loses nothing.
    virtual qsizetype ask_choice(QWidget *owner, const QString &title, const QString &text,
                                 const QStringList &buttons, qsizetype safe_choice) = 0;
    virtual std::optional<QString> open_file_name(QWidget *owner, const QList<FileFilter> &filters) = 0;
    virtual std::optional<QString> save_file_name(QWidget *owner, const QList<FileFilter> &filters,
                                                  const QString &default_suffix, const QString &initial_name) = 0;
};

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs
{
public:
    void information(QWidget *owner, const QString &title, const QString &text) override;
    void warning(QWidget *owner, const QString &title, const QString &text) override;
    void error(QWidget *owner, const QString &title, const QString &text) override;
    bool ask_yes_no(QWidget *owner, const QString &title, const QString &text) override;
    Answer ask_yes_no_cancel(QWidget *owner, const QString &title, const QString &text) override;
    qsizetype ask_choice(QWidget *owner, const QString &title, const QString &text, const QStringList &buttons,
                         qsizetype safe_choice) override;
    std::optional<QString> open_file_name(QWidget *owner, const QList<FileFilter> &filters) override;
    std::optional<QString> save_file_name(QWidget *owner, const QList<FileFilter> &filters,
                                          const QString &default_suffix, const QString &initial_name) override;
};
