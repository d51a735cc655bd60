// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// On a screen of 1280 by 800 pixels, where a window of that size with its frame does not fit.
#include "window_test.h"

#include <QLabel>
#include <QScreen>

using namespace Qt::StringLiterals;

class TestWindowFitting : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void windows_fit_the_screen_with_their_frame()
    {
        for (int count = 1; count <= 2; ++count) {
            auto *window = open_window();
            const QRect available = window->screen()->availableGeometry();
            QCOMPARE(available, QRect(0, 0, 1280, 800));
            QTRY_VERIFY2(available.contains(window->frameGeometry()),
                         qPrintable(u"window %1: %2"_s.arg(count).arg(QDebug::toString(window->frameGeometry()))));
            QVERIFY(window->frameGeometry() != window->geometry());
            // As large as fits: the frame takes what the window gives up.
            QCOMPARE(window->frameGeometry().size(), available.size());
            const auto *status = window->findChild<QLabel *>(u"status"_s);
            QVERIFY(status->isVisible());
            QVERIFY(available.contains(QRect(status->mapToGlobal(QPoint()), status->size())));
        }
    }
};

QTEST_MAIN(TestWindowFitting)
#include "tst_window_fitting.moc"
