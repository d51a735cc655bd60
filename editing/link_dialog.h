// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for a link's display text and address. Not modal: the user may go on editing while
// it is open. Return anywhere in it confirms; Escape, "취소" and the window's close control
// cancel. It deletes itself once closed.
class LinkDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkDialog)

public:
    // The first field starts with display_text, the second with "https://"; the focus goes
    // to the first when it is empty and to the second otherwise.
    explicit LinkDialog(const QString &display_text, QWidget *owner);

    // The insert action: hands both fields over exactly as they stand, then closes; an address
    // that names nothing (names_no_address) is asked for instead, and the dialog stays.
    void ok();

    void setVisible(bool visible) override;

Q_SIGNALS:
    void confirmed(const QString &display_text, const QString &url);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *_display_text = nullptr;
    QLineEdit *_url = nullptr;
    QLabel *_message = nullptr; // shown while an address is wanted
};
