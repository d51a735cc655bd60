// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/preview_pane.h"

#include <QPlainTextEdit>

// The preview without the HTML view: the page's source as editable text. Typing into it
// changes nothing else; the next refresh replaces whatever it holds.
class FallbackPreview final : public QPlainTextEdit, public PreviewPane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FallbackPreview)

public:
    explicit FallbackPreview(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    // Shows the page's source from its top, with no undo history, as setPlainText() would.
    // While the pane still holds the previous page, only the part between the unchanged
    // beginning and end is replaced: a refresh after a small edit changes a few lines of a
    // long page. The page's blocks are not needed for that.
    void show_page(const PreviewPage &page) override;
    void set_zoom(int percent) override;
    void set_dark_theme(bool dark) override;

private:
    bool replace_changed_part(const QByteArray &page);

    QByteArray _shown;          // the page the pane holds while `_intact`, in UTF-8
    qsizetype _shown_length = 0; // and its length in the pane, in UTF-16 units
    bool _intact = false;       // no one has typed into the pane since it was shown
    bool _showing = false;
};
