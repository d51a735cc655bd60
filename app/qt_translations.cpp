#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// qtbase holds the widgets' texts, qtwebengine those of the HTML view.
const QStringList QT_CATALOGS = {u"qtbase_ko"_s, u"qtwebengine_ko"_s};

// Qt's own folder, then the one beside the executable where a Windows installation,
// which carries its Qt along, keeps them.
QStringList translation_folders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + u"/translations"_s};
}

} // namespace

bool install_qt_translations(QCoreApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    const QStringList folders = translation_folders();
    bool all_loaded = true;
    for (const QString &catalog : QT_CATALOGS) {
        auto translator = std::make_unique<QTranslator>();
        const bool loaded = std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
            return translator->load(catalog, folder);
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
