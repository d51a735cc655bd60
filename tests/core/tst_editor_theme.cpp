// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text colour of the dark theme stands out from every background it can be painted on
// by 4.5:1 at least (WCAG AA), computed from the colours the program uses.
#include "editing/editor_theme.h"
#include "rendering/preview_view_style.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr double AA = 4.5;

// Adds one row of two colours. Values go in by position, so the caller must first have declared
// exactly the columns text and background, in that order.
void add_pair(const QString &name, const QColor &text, const QColor &background)
{
    QTest::newRow(qPrintable(name)) << text << background;
}

} // namespace

class TestEditorTheme final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrast_ratio_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");

        // The ratio is the lighter luminance plus 0.05 over the darker plus 0.05: for white and
        // black 1.05 / 0.05, or 21, the highest there is.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // Swapping the colours must not matter, because the lighter one is always put on top of
        // the fraction.
        QTest::newRow("white on black, the same") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("a colour on itself") << QColor(u"#1a4480"_s) << QColor(u"#1a4480"_s) << 1.0;
        QTest::newRow("#777 on white, just below AA") << QColor(u"#777"_s) << QColor(Qt::white) << 4.48;
        QTest::newRow("#767676 on white, just above") << QColor(u"#767676"_s) << QColor(Qt::white) << 4.54;
    }

    void contrast_ratio()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);

        // The leading :: is needed because this slot has the same name and hides the function.
        // Both sides are rounded to hundredths, so about 4.478 and the 4.48 of the table both
        // become 448.
        QCOMPARE(qRound(::contrast_ratio(first, second) * 100), qRound(ratio * 100));
    }

    // A style's foreground shows on its own background, on the editing area's when it has
    // none, and on the background of every style of a lower rank, which it outranks.
    void editing_area_colours_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");

        const EditorTheme &theme = editor_theme(true);
        add_pair(u"text"_s, theme.text, theme.background);
        add_pair(u"selected text"_s, theme.selected_text, theme.selection);
        add_pair(u"find result"_s, theme.find_match_foreground, theme.find_match_background);
        for (qsizetype rank = 0; rank < theme.styles.size(); ++rank) {
            const HighlightStyle &style = theme.styles[rank];
            // A style without a colour of its own leaves the text in the theme's plain colour.
            const QColor text = style.foreground.isValid() ? style.foreground : theme.text;
            if (style.background.isValid())
                add_pair(style.tag + u" on its background"_s, text, style.background);
            else
                add_pair(style.tag + u" on the editing area"_s, text, theme.background);
            // The position in the list is the rank, so the styles before this one are those it
            // outranks. The first has none; eleven styles give at most 55 such pairs.
            for (qsizetype below = 0; below < rank; ++below) {
                const HighlightStyle &lower = theme.styles[below];
                // A background of its own would cover the lower one, and a style without a
                // foreground brings no colour to measure, so both are passed over.
                if (lower.background.isValid() && style.foreground.isValid() && !style.background.isValid())
                    add_pair(style.tag + u" on "_s + lower.tag + u"'s background"_s, text, lower.background);
            }
        }
    }

    void editing_area_colours()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);

        // An invalid colour reads as black and could pass against a light one, so a colour that
        // failed to parse has to be caught before the ratio is taken.
        QVERIFY(text.isValid() && background.isValid());
        // The ratio is not rounded here: 4.499 fails.
        QVERIFY2(::contrast_ratio(text, background) >= AA,
                 qPrintable(u"%1 on %2: %3"_s.arg(text.name(), background.name()).arg(::contrast_ratio(text, background))));
    }

    void eleven_styles_in_rank_order()
    {
        QStringList tags;
        for (const HighlightStyle &style : editor_theme(true).styles)
            tags.append(style.tag);
        // The order is checked and not just the set, since the order decides which style wins
        // where two overlap.
        QCOMPARE(tags, (QStringList{u"h1"_s, u"h2"_s, u"h3"_s, u"bold"_s, u"italic"_s, u"code"_s, u"link"_s,
                                    u"quote"_s, u"list"_s, u"hr"_s, u"fence"_s}));
        // Both themes must have the same tag at the same rank, so that a style's index means the
        // same in either.
        for (qsizetype rank = 0; rank < tags.size(); ++rank)
            QCOMPARE(editor_theme(false).styles[rank].tag, tags[rank]);
    }

    void preview_colours_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");

        const PreviewDarkColours &c = preview_dark_colours();
        // The first element spells out std::pair so that the bare braces after it take the same
        // type.
        for (const auto &[name, text] : {std::pair{u"text"_s, c.text}, {u"headings and bold text"_s, c.heading},
                                         {u"quotes"_s, c.quote}, {u"links"_s, c.link},
                                         {u"visited links"_s, c.visited_link}}) {
            // Each colour is measured on both backgrounds, since links, quotes and headings can
            // hold code: five colours give ten rows.
            add_pair(name + u" on the page"_s, QColor(text), QColor(c.page));
            add_pair(name + u" in code"_s, QColor(text), QColor(c.code_background));
        }
    }

    void preview_colours()
    {
        // QFETCH reads from the row now running, so the other slot's check works here as long as
        // the columns have the same names and types.
        editing_area_colours();
    }

    void dark_css_uses_the_colours()
    {
        const QString css = preview_view_css(true);
        const PreviewDarkColours &c = preview_dark_colours();
        // The colours are looked for as written, which ties the measured values to the style sheet
        // in use. The rule colour is included here only, as it carries no text.
        for (const QString &colour : {c.page, c.text, c.heading, c.quote, c.link, c.visited_link, c.code_background, c.rule})
            QVERIFY2(css.contains(colour), qPrintable(colour));
        // The dark sheet is the light one with more after it, so its rules come later and win over
        // equally specific ones.
        QVERIFY(css.startsWith(preview_view_css(false)));
    }

    void palette_colours_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");

        const QPalette palette = dark_palette();
        // Each text role is paired with the background role it is drawn on, read from the
        // palette's active group.
        add_pair(u"window text"_s, palette.color(QPalette::WindowText), palette.color(QPalette::Window));
        add_pair(u"text of fields"_s, palette.color(QPalette::Text), palette.color(QPalette::Base));
        add_pair(u"button text"_s, palette.color(QPalette::ButtonText), palette.color(QPalette::Button));
        add_pair(u"selected text"_s, palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight));
        add_pair(u"tooltip text"_s, palette.color(QPalette::ToolTipText), palette.color(QPalette::ToolTipBase));
        add_pair(u"links"_s, palette.color(QPalette::Link), palette.color(QPalette::Window));
        add_pair(u"text of alternate rows"_s, palette.color(QPalette::Text), palette.color(QPalette::AlternateBase));
    }

    void palette_colours()
    {
        editing_area_colours();
    }
};

// Colours and palettes are plain values that need no window system.
QTEST_GUILESS_MAIN(TestEditorTheme)
#include "tst_editor_theme.moc"
