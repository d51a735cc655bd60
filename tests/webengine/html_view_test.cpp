// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "html_view_test.h"

void HtmlViewTest::initTestCase()
{
    WindowTest::initTestCase();
    QString error;
    context.html_views = load_html_view_module(qApp, &error);
    QVERIFY2(context.html_views, qPrintable(error));
}
