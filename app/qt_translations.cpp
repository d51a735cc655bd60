// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Catalog {
    QString name;
    QStringList folders;
};

// qtbase holds the widgets' texts, qtwebengine those of the HTML view, found in Qt's own
// folder or in the one beside the executable where a Windows installation, which carries
// its Qt along, keeps them. The program's own catalog, built in, adds the entries of the
// HTML view's context menu that Qt's catalog does not translate.
QList<Catalog> catalogs()
{
    const QStringList qt_folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                    QCoreApplication::applicationDirPath() + u"/translations"_s};
    return {{u"qtbase_ko"_s, qt_folders}, {u"qtwebengine_ko"_s, qt_folders}, {u"tolvane_ko"_s, {u":/i18n"_s}}};
}

} // namespace

bool install_qt_translations(QCoreApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    bool all_loaded = true;
    for (const Catalog &catalog : catalogs()) {
        auto translator = std::make_unique<QTranslator>();
        const bool loaded = std::any_of(catalog.folders.cbegin(), catalog.folders.cend(), [&](const QString &folder) {
            return translator->load(catalog.name, folder);
        });
        if (!loaded) {
            all_loaded = false;
            continue;
        }
        translator->setParent(&application);
        QCoreApplication::installTranslator(translator.release());
    }
    return all_loaded;
}
