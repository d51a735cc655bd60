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
    void show_page(const QString &page) override;
};
