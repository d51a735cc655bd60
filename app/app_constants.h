#pragma once

#include <QFont>
#include <QString>

// The program's fixed names and sizes.
inline const QString APP_TITLE = QStringLiteral("Tolvane");

// The editing area's font: "Consolas" at 12 points. Where the family is missing the
// substitute must still be monospaced.
struct FontSpec {
    const char16_t *family;
    int point_size;
};
inline constexpr FontSpec DEFAULT_FONT{u"Consolas", 12};

inline QFont make_font(FontSpec spec, QFont::StyleHint hint)
{
    QFont font(QString::fromUtf16(spec.family), spec.point_size);
    font.setStyleHint(hint);
    return font;
}
