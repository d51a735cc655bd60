// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_geometry.h"

#include <QTest>

// Table-driven check of fitted_window_geometry: fitted_data() supplies the rows, and Qt Test calls
// fitted() once for each. A row gives a window's geometry without its frame, the frame's margins,
// the available part of the screen, and the geometry expected back. The cases cover leaving the
// window alone, moving it and shrinking it.
class TestWindowGeometry final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitted_data()
    {
        // Names and types here must match the QFETCH lines in fitted(), and the values of each row
        // follow this column order.
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");

        const QRect window(0, 0, 1280, 800);
        const QMargins title_bar(0, 30, 0, 0);
        QTest::newRow("fits a larger screen as it is")
            << QRect(100, 130, 1280, 800) << title_bar << QRect(0, 0, 1920, 1080) << QRect(100, 130, 1280, 800);
        QTest::newRow("screen of its own size, without a frame: as it is")
            << window << QMargins() << QRect(0, 0, 1280, 800) << window;
        QTest::newRow("title bar on a screen of its own size: lower by the title bar")
            << QRect(0, 30, 1280, 800) << title_bar << QRect(0, 0, 1280, 800) << QRect(0, 30, 1280, 770);
        // The frame takes 4 + 4 of the width and 30 + 4 of the height: 1280 - 8 = 1272 and 770 -
        // 34 = 736, with the top at 30 + 30 = 60.
        QTest::newRow("panel at the top and borders")
            << QRect(4, 60, 1280, 800) << QMargins(4, 30, 4, 4) << QRect(0, 30, 1280, 770)
            << QRect(4, 60, 1272, 736);
        // The size fits, so only the position changes: 1920 - 1280 = 640 and 1080 - 800 = 280.
        QTest::newRow("placed partly off the screen: moved back")
            << QRect(900, 500, 1280, 800) << title_bar << QRect(0, 0, 1920, 1080) << QRect(640, 280, 1280, 800);
        QTest::newRow("above the screen: title bar brought down")
            << QRect(10, -20, 600, 400) << title_bar << QRect(0, 0, 1920, 1080) << QRect(10, 30, 600, 400);
        QTest::newRow("second screen to the right, too narrow")
            << QRect(2000, 50, 1280, 800) << title_bar << QRect(1920, 0, 1024, 768) << QRect(1920, 30, 1024, 738);
    }

    void fitted()
    {
        QFETCH(QRect, geometry);
        QFETCH(QMargins, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);

        const QRect result = fitted_window_geometry(geometry, frame, available);
        QCOMPARE(result, fitted);
        // Holds for every row whatever it expects, so a mistaken expectation that leaves the frame
        // off the screen fails too.
        QVERIFY(available.contains(result.marginsAdded(frame)));
    }
};

// Rectangles and margins need no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "tst_window_geometry.moc"
