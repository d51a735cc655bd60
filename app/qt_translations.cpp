#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// qtbase holds the widgets' texts, qtwebengine those of the HTML view.
const QStringList QT_CATALOGS = {u"qtbase_ko"_s, u"qtwebengine_ko"_s};

} // namespace

bool install_qt_translations(QCoreApplication &application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all_loaded = true;
    for (const QString &catalog : QT_CATALOGS) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(catalog, folder)) {
            all_loaded = false;
            continue;
        }
        translator->setParent(&application);
        QCoreApplication::installTranslator(translator.release());
    }
    return all_loaded;
}
