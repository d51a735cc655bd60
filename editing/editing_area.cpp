#include "editing/editing_area.h"

#include <QKeyEvent>

EditingArea::EditingArea(QWidget *parent)
    : QPlainTextEdit(parent)
{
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

QString EditingArea::text() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}
