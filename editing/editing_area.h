#pragma once

#include <QPlainTextEdit>

// The editing area of a window: a plain-text editor that reports every key release and
// every dropped file, and redoes on Ctrl+Y on every platform.
class EditingArea final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditingArea)

public:
    explicit EditingArea(QWidget *parent = nullptr);

    // The whole text, exactly as typed: line breaks as LF, no-break spaces and line
    // separators kept (toPlainText() would turn them into spaces and line breaks).
    QString text() const;

Q_SIGNALS:
    void key_released();
    // A local file was dropped; the text was left alone. Of several, the first is reported.
    void file_dropped(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
