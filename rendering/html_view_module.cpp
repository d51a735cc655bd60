// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_view_module.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

void prepare_html_view_environment()
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt WebEngine reports its graphics set-up at every start; only who asks for it through
    // Qt's logging rules (QT_LOGGING_RULES, QT_LOGGING_CONF) sees it.
    QLoggingCategory::setFilterRules(u"qt.webenginecontext.info=false"_s);
}

static QStringList module_candidates()
{
    // Beside the executable in the build tree; in the folder it was installed to otherwise.
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir + u"/tolvane_preview"_s,
            dir + u"/"_s + QStringLiteral(TOLVANE_INSTALLED_MODULE_DIR) + u"/tolvane_preview"_s};
}

HtmlViewFactory *load_html_view_module(QObject *owner, QString *error)
{
    QStringList reasons;
    for (const QString &candidate : module_candidates()) {
        // A loaded library stays in memory after its QLibrary is gone.
        QLibrary module(candidate);
        const auto prepare = reinterpret_cast<PreviewModulePrepare>(module.resolve(PREVIEW_MODULE_PREPARE));
        const auto create = reinterpret_cast<HtmlViewFactoryMaker>(module.resolve(PREVIEW_MODULE_CREATE));
        if (prepare && create && prepare())
            return create(owner);
        reasons << module.errorString();
        module.unload();
    }
    if (error)
        *error = reasons.join(u'\n');
    return nullptr;
}
