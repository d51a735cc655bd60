#pragma once

#include "app/app_context.h"
#include "editing/highlight_rules.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <optional>

class EditingArea;
class QKeyEvent;
class QLabel;
class QMenu;
class QTimer;
class StyleLayer;
struct Command;
struct MenuSpec;

// One top-level window holding one document: the editing area on the left, the live
// preview on the right, a status line below. Its operations are defined next to the
// subsystem each serves: app/ (construction, title, status, closing, the command
// surface), editing/
// (highlighting), rendering/ (the refresh and the preview).
class EditorWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorWindow)

public:
    explicit EditorWindow(const AppContext &context, const std::optional<QString> &initial_file = std::nullopt);
    ~EditorWindow() override;

    // The open windows in the order of their creation; the registry does not own them.
    static const QList<EditorWindow *> &instances() { return _instances; }

    void new_window();

    // State as the user sees it.
    const std::optional<QString> &document_path() const { return current_file; }
    bool modified() const { return is_modified; }
    bool refresh_pending() const;
    QString status_text() const;
    EditingArea *editing_area() const { return editor; }
    PreviewPane *preview_pane() const { return preview; }

Q_SIGNALS:
    // A refresh has recoloured the text and handed the page to the preview.
    void refreshed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // app/editor_window.cpp
    void _build_body();
    void _build_statusbar();
    void _insert_welcome();
    void _on_modified();
    void _refresh_title();
    void _clear_modified();
    void _set_status(const QString &text);
    void _on_close();

    // app/editor_window_commands.cpp
    static const QList<MenuSpec> &_command_menus();
    static const Command *_find_command(const QString &id);
    static const Command *_shortcut_for(const QKeyEvent &event);
    void _run(const Command &command);
    void _build_menu();
    void _build_toolbar();
    void _bind_shortcuts();
    void _add_tooltip(QWidget *widget, const QString &text);
    void _show_about();

    // editing/editor_window_highlighting.cpp
    void _setup_tags();
    void _apply_highlight();

    // rendering/editor_window_refresh.cpp
    void _build_preview(QWidget *frame);
    void _on_text_change();
    void _update_preview_now();
    std::optional<QString> _render_html_body() const;

    static inline QList<EditorWindow *> _instances;

    const AppContext &_context;
    std::optional<QString> current_file;
    bool is_modified = false;
    QTimer *_update_job = nullptr; // the pending refresh while it is active
    EditingArea *editor = nullptr;
    PreviewPane *preview = nullptr;
    QLabel *status = nullptr;
    QMenu *file_menu = nullptr;
    QMenu *recent_menu = nullptr;
    StyleLayer *_styles = nullptr;
    QList<HighlightRule> _patterns;
};
