#include "editing/editing_area.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// The first local file a drag brings, if the source lets it be copied. Anything else, text
// above all, is the text field's to insert.
std::optional<QString> dragged_file(const QDropEvent &event)
{
    if (!event.possibleActions().testFlag(Qt::CopyAction))
        return std::nullopt;
    for (const QUrl &url : event.mimeData()->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return std::nullopt;
}

// The file is taken as a copy: a source told it was moved would delete it.
void take_as_copy(QDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace

EditingArea::EditingArea(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

QString EditingArea::composition() const
{
    return textCursor().block().layout()->preeditAreaText();
}

void EditingArea::commit(const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(this, &commit);
}

void EditingArea::inputMethodEvent(QInputMethodEvent *event)
{
    QPlainTextEdit::inputMethodEvent(event);
    if (!event->commitString().isEmpty())
        Q_EMIT committed();
}

void EditingArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
        redo();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void EditingArea::keyReleaseEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    Q_EMIT key_released();
}

void EditingArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (dragged_file(*event))
        take_as_copy(event);
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void EditingArea::dragMoveEvent(QDragMoveEvent *event)
{
    // Not passed on: the text field would move the cursor to follow a drag it cannot insert.
    if (dragged_file(*event))
        take_as_copy(event);
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void EditingArea::dropEvent(QDropEvent *event)
{
    const std::optional<QString> file = dragged_file(*event);
    if (!file) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    take_as_copy(event);
    Q_EMIT file_dropped(*file);
}

QString EditingArea::text() const
{
    QString text = document()->toRawText();
    // Every character written, the separators replaced: a loop the compiler vectorises,
    // where QString::replace takes several times as long on a text of megabytes.
    char16_t *const characters = reinterpret_cast<char16_t *>(text.data());
    std::transform(characters, characters + text.size(), characters,
                   [](char16_t c) { return c == QChar::ParagraphSeparator ? u'\n' : c; });
    return text;
}
