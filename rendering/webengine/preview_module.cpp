// Entry points of the preview module, resolved by name by the program.
#include "preview_scheme.h"
#include "web_preview.h"

extern "C" Q_DECL_EXPORT bool tolvane_prepare_html_view()
{
    PreviewScheme::register_scheme();
    return true;
}

extern "C" Q_DECL_EXPORT PreviewPane *tolvane_create_html_view(QWidget *parent)
{
    return new WebPreview(parent);
}
