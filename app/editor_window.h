// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/app_context.h"
#include "documents/document_session.h"
#include "editing/highlight_rules.h"
#include "rendering/html_body.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <optional>

class EditingArea;
class OutlinePane;
class PreviewLink;
class QAction;
class QSplitter;
class FindReplaceDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QTimer;
class SpellingLayer;
class QWheelEvent;
class HighlightPass;
class StyleLayer;
struct Command;
struct MenuDefinition;
struct RecoveryEntry;
struct TextEdit;

// One top-level window holding one document: the editing area on the left, the live
// preview on the right, a status line below. Its operations are defined next to the
// subsystem each serves: app/ (construction, title, status, closing, the command
// surface), editing/ (highlighting, formatting commands, find and replace), rendering/
// (the refresh, the preview, export and print), documents/ (new, open, save, the
// recent-files list, and the host of the document session, which holds the file state).
class EditorWindow final : public QMainWindow, private DocumentHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorWindow)

public:
    explicit EditorWindow(const AppContext &context, const std::optional<QString> &initial_file = std::nullopt);
    ~EditorWindow() override;

    // The open windows in the order of their creation; the registry does not own them.
    static const QList<EditorWindow *> &instances() { return _instances; }

    // The user's commands.
    void new_window();
    void new_file();
    void open_file();
    bool save_file();
    bool save_file_as();
    void export_html();
    void print_document();
    void open_find_replace();
    void toggle_outline();
    void toggle_spell_check();
    void quit_program(); // closes every window in turn

    // How the window shows its document; each change is kept for the windows opened later.
    // Both panes zoom together; the dark theme is the whole program's.
    void zoom_in();
    void zoom_out();
    void reset_zoom();
    void toggle_preview();
    void toggle_dark_theme();
    void toggle_full_screen();

    // Shows a document kept from a program that ended without saving it: its text, marked
    // changed, under its path. False when its own recovery entry could not be written.
    bool restore(const RecoveryEntry &entry);

    // Says something about the program itself in the status line, until the next status text.
    void show_notice(const QString &text) { _set_status(text); }

    // State as the user sees it.
    const std::optional<QString> &document_path() const { return _session->current_file(); }
    bool modified() const { return _session->is_modified(); }
    // A refresh is due, or its conversion or colouring of the whole text still runs.
    bool refresh_pending() const;
    // Nothing outstanding that would change what the window shows: no refresh, look at the
    // document file or command clicked during a composition waiting, and the preview done
    // with what it was given.
    bool idle() const;
    QString status_text() const;
    EditingArea *editing_area() const { return editor; }
    PreviewPane *preview_pane() const { return preview; }
    bool outline_shown() const;
    OutlinePane *outline_pane() const { return _outline; }
    SpellingLayer *spelling_layer() const { return _spelling; }
    int zoom_percent() const { return _view.zoom_percent; }
    bool preview_shown() const { return _view.preview; }
    bool dark_theme() const { return _view.dark_theme; }
    bool spell_check_on() const;
    bool spell_check_available() const; // a dictionary is installed

Q_SIGNALS:
    // A refresh has recoloured the text and handed the page to the preview, when it is shown.
    void refreshed();

protected:
    void changeEvent(QEvent *event) override;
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
    static const QList<MenuDefinition> &_command_menus();
    static const Command *_find_command(const QString &id);
    static const Command *_shortcut_for(const QKeyEvent &event);
    void _run(const Command &command);
    void _update_command_states();
    void _run_after_composition(const Command &command);
    void _run_commands_after_composition();
    void _build_menu();
    void _build_toolbar();
    void _bind_shortcuts();
    void _add_tooltip(QWidget *widget, const QString &text);
    void _show_about();

    // app/editor_window_outline.cpp
    void _build_outline(QSplitter *panes);
    void _show_outline(bool shown);
    void _go_to_heading(int line);

    // app/editor_window_view.cpp
    void _apply_view();
    void _show_as_chosen();
    void _set_zoom(int percent);
    void _apply_zoom();
    void _apply_theme();
    void _show_preview_pane();
    bool _zoom_by_wheel(QObject *watched, const QWheelEvent &event);

    // editing/editor_window_highlighting.cpp
    void _setup_tags();
    void _define_styles();      // from the zoom and the theme
    void _define_find_match();  // once the find dialog has defined it
    void _apply_highlight();
    void _setup_spelling();

    // editing/editor_window_formatting.cpp
    void _wrap_selection(const QString &left, const QString &right, const QString &placeholder);
    void _prefix_lines(const QString &prefix);
    void _insert_numbered_list();
    void _insert_block(const QString &text);
    void _insert_codeblock();
    void _insert_table();
    void _insert_link();
    void _apply_formatting(const TextEdit &edit); // one undo step, then focus and refresh

    // rendering/editor_window_refresh.cpp
    void _setup_refresh();
    void _build_preview(QWidget *frame);
    void _on_text_change();
    void _update_preview_now();
    std::optional<HtmlBody> _render_html_body(); // UTF-8

    // rendering/editor_window_scrolling.cpp
    void _build_scroll_following();
    void _on_editor_scrolled();

    // rendering/editor_window_export.cpp
    // For a copy written into `copy_folder`; none for the printed page.
    std::optional<QString> _build_export_html(const std::optional<QString> &copy_folder);

    // documents/editor_window_documents.cpp
    bool _confirm_discard();
    void _replace_text(const QString &text);
    bool _load_file(const QString &path);
    void _open_dropped_file(const QString &path);
    void _open_linked_file(const QString &path);

    // documents/editor_window_session.cpp: the window as its document session's host
    void _setup_session();
    QString document_text() const override;
    TakenText take_document_text() const override;
    void show_file_text(const QString &text, Placement placement) override;
    bool document_on_screen() const override;
    void tell_error(const QString &text) override;
    bool ask_yes_no(const QString &text) override;
    qsizetype ask_choice(const QString &text, const QStringList &buttons, qsizetype safe_choice) override;

    // documents/editor_window_recent.cpp
    void _change_recent_files(const std::function<bool(Settings &)> &change);
    void _add_to_recent(const QString &path);
    static void _refresh_every_recent_menu(); // the list changed: every window shows it anew
    void _refresh_recent_menu();
    void _open_recent(const QString &path);
    void _clear_recent();

    static inline QList<EditorWindow *> _instances;

    const AppContext &_context;
    ViewPreferences _view; // as this window shows its document
    int _wheel_zoom = 0;   // the wheel's turn towards the next zoom step, in eighths of a degree
    DocumentSession *_session = nullptr; // the document's file state: current_file, is_modified, ...
    QTimer *_update_job = nullptr; // the pending refresh while it is active
    QTimer *_composition_wait = nullptr; // how long toolbar commands wait for the input method
    QList<const Command *> _after_composition; // clicked while a syllable was being composed
    QString _composition_at_click;             // that syllable
    QList<std::pair<QAction *, const Command *>> _stateful_commands; // checkable, or not always enabled
    EditingArea *editor = nullptr;
    PreviewPane *preview = nullptr;
    PreviewLink *_preview_link = nullptr; // the text's conversion, for preview and export, and the scroll following
    QLabel *status = nullptr;
    QMenu *file_menu = nullptr;
    QMenu *recent_menu = nullptr;
    StyleLayer *_styles = nullptr;
    OutlinePane *_outline = nullptr;
    SpellingLayer *_spelling = nullptr;
    QList<HighlightRule> _patterns;
    HighlightPass *_highlighting = nullptr; // lays _patterns over the text
    QPointer<FindReplaceDialog> _find_win; // null until first opened, and once it is gone
};
