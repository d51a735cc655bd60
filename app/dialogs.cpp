// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// QFileDialog reads the patterns from the parentheses: the label "Markdown" with "*.md *.markdown"
// becomes "Markdown (*.md *.markdown)".
QStringList name_filters(const QList<Dialogs::FileFilter> &filters)
{
    QStringList names;
    for (const Dialogs::FileFilter &filter : filters)
        names << filter.label + u" ("_s + filter.patterns + u')';
    return names;
}

// Only the first name counts. An empty list and an empty name both give nullopt, so a caller that
// gets a value has a name that is not empty.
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

    // Only the display text of two columns is replaced; other roles, such as icons and alignment,
    // pass through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Null while there is no source model or it is of another type; the base class then
        // answers.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        // The file system model understands only its own indexes, so the proxy's index is mapped
        // before it is asked about the file.
        const QModelIndex file = mapToSource(index);
        // A folder falls through to the model's own text. QLocale() is the program's default
        // locale, not QLocale::system().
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

bool QtDialogs::ask_yes_no(QWidget *owner, const QString &title, const QString &text)
{
    // Escape and closing the box count as No, the only button with a rejecting role.
    return QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::ask_yes_no_cancel(QWidget *owner, const QString &title, const QString &text)
{
    switch (QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Takes Cancel, which is also what Escape or closing the box gives.
    default:
        return Answer::Cancel;
    }
}

// Blocks in the box's own event loop and returns an index into `buttons`. `safe_choice` comes back
// unchecked when the box is dismissed, so it must be a valid index for the caller.
qsizetype QtDialogs::ask_choice(QWidget *owner, const QString &title, const QString &text,
                               const QStringList &buttons, qsizetype safe_choice)
{
    // A message box grows with its text: one naming a hundred documents would stand taller
    // than the screen, its buttons out of reach. The text scrolls here instead.
    QDialog box(owner);
    box.setWindowTitle(title);
    auto *icon = new QLabel(&box);
    const int icon_size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &box).pixmap(icon_size));
    icon->setAlignment(Qt::AlignTop);
    auto *label = new QLabel(text);
    // Names in the text may look like markup, so they are shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *scrolled = new QScrollArea(&box);
    scrolled->setObjectName(u"question"_s);
    scrolled->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the view and wraps within it; with the horizontal bar off, a
    // wider label would be cut at the edge.
    scrolled->setWidgetResizable(true);
    scrolled->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrolled->setWidget(label);
    // Without an owner the primary screen sets the limits.
    const QRect screen = (owner ? owner->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // The width is settled first because the wrapped height depends on it. On a 1920 by 1040
    // screen, a text asking for 1400 pixels gets 960; if it then wraps to 2000 in height, 520 are
    // shown and the rest scrolls.
    const int text_width = std::min(label->sizeHint().width(), screen.width() / 2);
    // Room for the vertical bar is added, so that its appearance does not narrow the text and wrap
    // it into more lines.
    scrolled->setMinimumSize(text_width + scrolled->verticalScrollBar()->sizeHint().width(),
                             std::min(label->heightForWidth(text_width), screen.height() / 2));

    // Escape, or closing the box, gives the choice that loses nothing.
    qsizetype chosen = safe_choice;
    auto *choices = new QDialogButtonBox(&box);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QPushButton *button = choices->addButton(buttons.at(i), QDialogButtonBox::AcceptRole);
        // The index is captured by value because each button needs its own; `box` and `chosen` are
        // captured by reference, as both outlive the clicks that exec() delivers.
        QObject::connect(button, &QPushButton::clicked, &box, [&box, &chosen, i] {
            chosen = i;
            box.accept();
        });
        // Default and focus go together, so that Return takes this button from the start.
        if (i == safe_choice) {
            button->setDefault(true);
            button->setFocus();
        }
    }

    auto *text_row = new QHBoxLayout;
    text_row->addWidget(icon);
    text_row->addWidget(scrolled, 1);
    auto *layout = new QVBoxLayout(&box);
    layout->addLayout(text_row, 1);
    layout->addWidget(choices);
    // Holds the box at its size hint, which follows from the minimum size given to the scroll
    // area; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The result code is not needed: a click has already stored its index, and a dismissal leaves
    // `chosen` as it began.
    box.exec();
    return chosen;
}

std::optional<QString> QtDialogs::open_file_name(QWidget *owner, const QList<FileFilter> &filters)
{
    QFileDialog dialog(owner);
    // The dialog is the proxy's parent and deletes it when this function returns.
    dialog.setProxyModel(new LocaleFileList(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(name_filters(filters));
    return run_file_dialog(dialog);
}

// Returns the chosen name without writing anything. The suffix may come with or without its dot
// (".md" and "md" act alike), and Qt adds it only to a name typed without one.
std::optional<QString> QtDialogs::save_file_name(QWidget *owner, const QList<FileFilter> &filters,
                                                 const QString &default_suffix, const QString &initial_name)
{
    QFileDialog dialog(owner);
    dialog.setProxyModel(new LocaleFileList(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(name_filters(filters));
    // QFileDialog takes the suffix without its dot.
    dialog.setDefaultSuffix(default_suffix.startsWith(u'.') ? default_suffix.sliced(1) : default_suffix);
    // An empty name leaves the dialog's name field as it is.
    if (!initial_name.isEmpty())
        dialog.selectFile(initial_name);
    return run_file_dialog(dialog);
}
