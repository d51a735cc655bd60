#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Serves each view's current page under a URL of our own scheme, so that pages of any
// size reach the view (a page handed over directly fails above 2 MB).
class PreviewScheme final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewScheme)

public:
    static constexpr char NAME[] = "tolvane-preview";

    // Must run before any Qt WebEngine object exists.
    static void register_scheme();
    // The handler of the one profile that all views share: off the record, serving our
    // scheme and letting nothing from outside in. The profile is the handler's parent.
    static PreviewScheme *shared();
    QWebEngineProfile *profile() const;

    // Stores a view's page (UTF-8) and returns the view's URL, the same for each of its pages:
    // a request for it is always answered with the page stored last.
    QUrl publish(const QString &view_id, const QByteArray &page);
    void withdraw(const QString &view_id);
    static bool is_preview_url(const QUrl &url);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    explicit PreviewScheme(QWebEngineProfile *profile);

    QHash<QString, QByteArray> _pages;
};
