#pragma once

#include "rendering/preview_pane.h"

#include <QWebEngineView>

class PreviewScheme;

// The HTML view of the preview: loads each page afresh and keeps the reader's scroll
// position across refreshes. Scripts do not run and nothing is fetched from outside; a
// clicked link opens in the default browser.
class WebPreview final : public QWebEngineView, public PreviewPane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPreview)

public:
    explicit WebPreview(QWidget *parent);
    ~WebPreview() override;

    QWidget *widget() override { return this; }
    void show_page(const QByteArray &page) override;
    void set_document_folder(const QString &folder) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    PreviewScheme *_scheme;
    QString _id;
};
