// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The style block of the preview page, exactly as the fallback pane shows it.
extern const QString PREVIEW_CSS;

// What every preview page begins with, in UTF-8: its head, with PREVIEW_CSS, and the body's
// opening tag; and what it ends with.
QByteArrayView preview_page_head();
inline constexpr QByteArrayView PREVIEW_PAGE_TAIL = "</body></html>";

// The preview page in UTF-8: the head, then the body fragment (UTF-8), then the tail, with
// nothing between the pieces.
QByteArray build_preview_page(QByteArrayView body);
QByteArray build_preview_page(const PreviewPage &page);

// The page of a conversion, sharing its fragment and blocks. Its change is known where the
// conversion's is.
PreviewPage preview_page(const HtmlBody &body);
