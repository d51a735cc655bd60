// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The style block of the preview page, exactly as the fallback pane shows it.
extern const QString PREVIEW_CSS;

// The preview page in UTF-8: head with PREVIEW_CSS, then the body fragment (UTF-8), with
// nothing between the pieces.
QByteArray build_preview_page(QByteArrayView body);

// The same, with the blocks of the body.
PreviewPage build_preview_page(const HtmlBody &body);
