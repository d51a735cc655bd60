// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Entry points of the preview module, resolved by name by the program.
#include "preview_scheme.h"
#include "web_preview.h"

#include <QQuickWindow>

namespace {

// Its views share one profile, the factory's child, and with it the pages it serves.
class WebPreviewFactory final : public QObject, public HtmlViewFactory
{
    Q_DISABLE_COPY_MOVE(WebPreviewFactory)

public:
    explicit WebPreviewFactory(QObject *owner)
        : QObject(owner)
        , _scheme(PreviewScheme::create(this))
    {
    }

    PreviewPane *create_view(QWidget *parent) override { return new WebPreview(_scheme, parent); }

private:
    PreviewScheme *_scheme;
};

} // namespace

extern "C" Q_DECL_EXPORT bool tolvane_prepare_html_view()
{
    PreviewScheme::register_scheme();
    // The view is a Qt Quick widget. Drawn with OpenGL, it makes Qt compose its whole window
    // with OpenGL on every flush, so that each key typed into the editing area costs a
    // composition of the window: about 30 ms of processor time where OpenGL runs in software
    // (no GPU, a virtual machine, a remote desktop). Qt Quick's software renderer paints the
    // view into the window's ordinary backing store instead, and Chromium then draws the page
    // without the GPU, which a document page does not need. QT_QUICK_BACKEND still decides
    // when it is set.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

extern "C" Q_DECL_EXPORT HtmlViewFactory *tolvane_create_html_view_factory(QObject *owner)
{
    return new WebPreviewFactory(owner);
}
