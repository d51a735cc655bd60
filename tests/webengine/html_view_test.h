// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window_test.h"

#include "rendering/html_view_module.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWebEngineView>

// What every test of the HTML view starts from: the window fixture with the preview module
// loaded, so that each window's preview is the HTML view.
class HtmlViewTest : public WindowTest
{
    Q_OBJECT

protected Q_SLOTS:
    void initTestCase();
};

// The HTML view of a window's preview; none in a window without it.
inline QWebEngineView *view_of(const EditorWindow *window)
{
    return qobject_cast<QWebEngineView *>(window->preview_pane()->widget());
}

// Whether the load that `loaded` (a spy on the view's loadFinished) waits for ends, and ends
// well. A page of several megabytes takes Chromium seconds to lay out here, and more on two
// cores under load.
[[nodiscard]] inline bool load_succeeds(QSignalSpy &loaded, int timeout_ms = 60000)
{
    return loaded.wait(timeout_ms) && loaded.last().first().toBool();
}

// Settings the HTML view needs before the application object exists, then the test.
#define HTML_VIEW_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        prepare_html_view_environment();                                                                               \
        QApplication application(argc, argv);                                                                          \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
