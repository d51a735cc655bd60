#include "rendering/fallback_preview.h"

using namespace Qt::StringLiterals;

FallbackPreview::FallbackPreview(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(u"Malgun Gothic"_s, 11);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(u"#ffffff"_s));
    setPalette(colours);
}

void FallbackPreview::show_page(const QString &page)
{
    setReadOnly(false);
    setPlainText(page);
}
