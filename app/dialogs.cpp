// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QStringList name_filters(const QList<Dialogs::FileFilter> &filters)
{
    QStringList names;
    for (const Dialogs::FileFilter &filter : filters)
        names << filter.label + u" ("_s + filter.patterns + u')';
    return names;
}

// An empty list and an empty first name both mean that nothing was chosen, so a caller gets either
// no value or a non-empty name.
std::optional<QString> chosen(const QStringList &files)
{
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

// Qt's file list writes sizes and dates in the system's locale; the dialogs write them in
// the program's, Korean, like every other text they show.
class LocaleFileList final : public QIdentityProxyModel
{
public:
    enum Column { Size = 1, Modified = 3 }; // QFileSystemModel's

    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The cast gives null while the source is missing or is another kind of model; the base
        // class then answers, as it does for every role but the displayed text.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        // The file model understands only its own indexes, so the proxy's index is mapped before
        // size, date or folder is asked for.
        const QModelIndex file = mapToSource(index);
        // A folder falls through to the file model's own text for this column.
        if (index.column() == Size && !files->isDir(file))
            return QLocale().formattedDataSize(files->size(file));
        if (index.column() == Modified)
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

std::optional<QString> run_file_dialog(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen(dialog.selectedFiles());
}

} // namespace

void QtDialogs::information(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox::information(owner, title, text);
}

void QtDialogs::warning(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox::warning(owner, title, text);
}

void QtDialogs::error(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox::critical(owner, title, text);
}

// Only a click on Yes gives true; dismissing the box counts as No.
bool QtDialogs::ask_yes_no(QWidget *owner, const QString &title, const QString &text)
{
    return QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::ask_yes_no_cancel(QWidget *owner, const QString &title, const QString &text)
{
    switch (QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Escape and closing the box arrive here too, so a dismissed question is never taken for Yes
    // or No.
    default:
        return Answer::Cancel;
    }
}

// The style may lay the buttons out in another order, so `added` keeps them in the order of
// `buttons` and the index returned fits the caller's list. `safe_choice` must be a valid index
// into `buttons`, which therefore cannot be empty.
qsizetype QtDialogs::ask_choice(QWidget *owner, const QString &title, const QString &text,
                               const QStringList &buttons, qsizetype safe_choice)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner);
    QList<QAbstractButton *> added;
    for (const QString &label : buttons)
        added << box.addButton(label, QMessageBox::AcceptRole);
    box.setDefaultButton(static_cast<QPushButton *>(added.at(safe_choice)));
    // All the buttons share one role, so with several of them Qt could not tell by itself which
    // one Escape stands for.
    box.setEscapeButton(added.at(safe_choice));
    box.exec();
    // When the box reports none of the added buttons, indexOf gives -1 and the result falls back
    // to `safe_choice`.
    const qsizetype chosen = added.indexOf(box.clickedButton());
    return chosen < 0 ? safe_choice : chosen;
}

std::optional<QString> QtDialogs::open_file_name(QWidget *owner, const QList<FileFilter> &filters)
{
    QFileDialog dialog(owner);
    // The dialog is the proxy's parent, so the proxy goes when the dialog leaves the scope.
    dialog.setProxyModel(new LocaleFileList(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(name_filters(filters));
    return run_file_dialog(dialog);
}

std::optional<QString> QtDialogs::save_file_name(QWidget *owner, const QList<FileFilter> &filters,
                                                 const QString &default_suffix, const QString &initial_name)
{
    QFileDialog dialog(owner);
    dialog.setProxyModel(new LocaleFileList(&dialog));
    // The file mode stays at Qt's default, AnyFile, so that a name which does not exist yet can be
    // chosen.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(name_filters(filters));
    // QFileDialog takes the suffix without its dot.
    dialog.setDefaultSuffix(default_suffix.startsWith(u'.') ? default_suffix.sliced(1) : default_suffix);
    if (!initial_name.isEmpty())
        dialog.selectFile(initial_name);
    return run_file_dialog(dialog);
}
