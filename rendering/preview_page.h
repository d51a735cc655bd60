#pragma once

#include <QString>
#include <QStringView>

// The style block of the preview page, exactly as the fallback pane shows it.
extern const QString PREVIEW_CSS;

// The preview page: head with PREVIEW_CSS, then the body fragment, with nothing between
// the pieces.
QString build_preview_page(QStringView body);
