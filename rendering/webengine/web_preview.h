#pragma once

#include "rendering/preview_pane.h"

#include <QPointF>
#include <QWebEngineView>

class PreviewScheme;

// The HTML view of the preview: shows each page as a fresh load and keeps the reader's
// scroll position across refreshes. Scripts do not run and nothing is fetched from outside;
// a clicked link opens in the default browser.
class WebPreview final : public QWebEngineView, public PreviewPane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPreview)

public:
    explicit WebPreview(QWidget *parent);
    ~WebPreview() override;

    QWidget *widget() override { return this; }
    void show_page(const QByteArray &page) override;

private:
    void restore_scroll(bool loaded);

    PreviewScheme *_scheme;
    QString _id;
    QPointF _scroll;
};
