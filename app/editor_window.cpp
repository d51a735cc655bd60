// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/counts_label.h"
#include "app/outline_pane.h"
#include "app/screen_fitting.h"
#include "documents/document_file.h"
#include "documents/regular_file.h"
#include "editing/composition_guard.h"
#include "editing/editing_area.h"
#include "editing/highlight_pass.h"
#include "rendering/preview_link.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString WELCOME_DOCUMENT = uR"md(# 안녕하세요

**Tolvane v2**에 오신 것을 환영합니다.

## 새 기능

- 툴바로 빠르게 서식 적용
- 최근 파일 목록 (파일 메뉴)
- HTML 내보내기 및 인쇄
- 여러 창 동시 편집 (Ctrl+Shift+N)

## 주요 단축키

| 단축키 | 기능 |
|---|---|
| Ctrl+B | **굵게** |
| Ctrl+I | *기울임* |
| Ctrl+K | 링크 |
| Ctrl+P | 인쇄 |
| Ctrl+Shift+N | 새 창 |
)md"_s;

} // namespace

EditorWindow::EditorWindow(const AppContext &context, const std::optional<QString> &initial_file)
    : _context(context)
    , _view(context.preferences->current())
{
    setWindowTitle(APP_TITLE);
    resize(1280, 800);
    (new ScreenFitting(this))->fit(_instances.isEmpty() ? nullptr : _instances.last());
    _setup_refresh();
    _instances.append(this);

    auto *central = new QWidget(this);
    auto *bands = new QVBoxLayout(central);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    setCentralWidget(central);
    _build_menu();
    _build_toolbar();
    _build_body();
    _build_statusbar();
    _bind_shortcuts();
    _apply_view();
    // Shown before the document is read, so that a box about it stands over its window.
    _show_as_chosen();

    // A path that cannot be opened (nothing there, a folder, a FIFO, a device) is said as Open
    // says it, and the window holds an empty untitled document; an empty one is no path.
    if (initial_file && !initial_file->isEmpty())
        _load_file(*initial_file);
    else
        _insert_welcome();
    _on_text_change();
    _clear_modified();
}

EditorWindow::~EditorWindow()
{
    _instances.removeOne(this);
    // The editing area goes with the window's widgets, when this is no window any more: it
    // repaints, and commits a syllable it was composing.
    disconnect(editor, nullptr, this, nullptr);
    disconnect(editor->document(), nullptr, this, nullptr);
}

void EditorWindow::_build_body()
{
    auto *panes = new QSplitter(Qt::Horizontal, centralWidget());
    panes->setObjectName(u"panes"_s);
    panes->setChildrenCollapsible(false);

    _build_outline(panes);
    auto *left = new QFrame(panes);
    auto *left_layout = new QHBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    editor = new EditingArea(left);
    editor->setObjectName(u"editor"_s);
    editor->setAccessibleName(u"편집"_s);
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setFont(make_font(DEFAULT_FONT, QFont::TypeWriter, LATIN_MONOSPACE_FALLBACKS + KOREAN_MONOSPACE_FALLBACKS));
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Base, QColor(u"#fafafa"_s));
    colours.setColor(QPalette::Text, QColor(u"#000"_s));
    editor->setPalette(colours);
    editor->document()->setDocumentMargin(8);
    left_layout->addWidget(editor);
    _setup_session();
    panes->addWidget(left);
    panes->setStretchFactor(1, 1);

    _setup_tags();
    // The flag's notification arrives from the event loop, after the handler that made
    // the change has returned: the flag is the trigger of the session's modified state.
    connect(editor->document(), &QTextDocument::modificationChanged, this, &EditorWindow::_on_modified,
            Qt::QueuedConnection);
    connect(editor, &EditingArea::key_released, this, &EditorWindow::_on_text_change);
    // A commit without a key release after it (a click or a focus change ended the
    // syllable) refreshes like one.
    connect(editor, &EditingArea::committed, this, &EditorWindow::_on_text_change);
    connect(editor, &EditingArea::committed, this, &EditorWindow::_run_commands_after_composition);
    new CompositionGuard(this);
    // The question about unsaved changes waits until the drop is over: asked within it, it
    // would hold the program the file came from until answered.
    connect(editor, &EditingArea::file_dropped, this, &EditorWindow::_open_dropped_file,
            Qt::QueuedConnection);

    auto *right = new QFrame(panes);
    auto *right_layout = new QHBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    _build_preview(right);
    right_layout->addWidget(preview->widget());
    preview->widget()->setAccessibleName(u"미리보기"_s);
    panes->addWidget(right);
    panes->setStretchFactor(2, 1);
    // Equal halves to begin with: a fresh HTML view asks for no width of its own. The outline,
    // when the writer keeps it shown, takes its width from the editing area.
    const int outline = outline_shown() ? OutlinePane::FIRST_WIDTH : 0;
    panes->setSizes({outline, width() / 2 - outline, width() / 2});

    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(panes, 1);
}

// The status text at the left, the counts at the right.
void EditorWindow::_build_statusbar()
{
    auto *bar = new QWidget(centralWidget());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    status = new QLabel(bar);
    status->setObjectName(u"status"_s);
    // Its texts name files, whose names may look like markup: shown as written, never as HTML.
    status->setTextFormat(Qt::PlainText);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->setContentsMargins(8, 4, 8, 4);
    // A long status text gives way to the counts rather than widen the window.
    status->setMinimumWidth(0);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(status, 1);
    row->addWidget(new CountsLabel(editor, bar));
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(bar);
    _set_status(u"준비"_s);
}

void EditorWindow::_insert_welcome()
{
    QTextCursor cursor(editor->document());
    cursor.insertText(WELCOME_DOCUMENT);
}

void EditorWindow::_on_modified()
{
    _session->take_change();
}

void EditorWindow::_clear_modified()
{
    _session->clear_modified();
    _refresh_title();
}

void EditorWindow::_refresh_title()
{
    setWindowTitle((modified() ? u"*"_s : QString()) + shown_in_one_line(document_name(document_path())) + u" - "_s
                   + APP_TITLE);
}

void EditorWindow::_set_status(const QString &text)
{
    status->setText(text);
}

QString EditorWindow::status_text() const
{
    return status->text();
}

bool EditorWindow::refresh_pending() const
{
    return _update_job->isActive() || _preview_link->converting() || _highlighting->colouring();
}

bool EditorWindow::idle() const
{
    const bool composition_awaited = _composition_wait && _composition_wait->isActive();
    return !refresh_pending() && !_session->file_check_pending() && _after_composition.isEmpty() && !composition_awaited
           && preview->idle();
}

void EditorWindow::new_window()
{
    auto *window = new EditorWindow(_context);
    window->raise();
    window->activateWindow();
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // The window manager's close request goes through the same question as the command.
    event->ignore();
    _on_close();
}

void EditorWindow::_on_close()
{
    if (!_confirm_discard())
        return;
    _session->drop_recovery();
    _update_job->stop();
    _instances.removeOne(this);
    hide();
    deleteLater();
    if (_instances.isEmpty())
        QCoreApplication::quit();
}
