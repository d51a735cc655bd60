// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command surface: menus, toolbar, tooltips, window-wide shortcuts and the About box,
// all built from one command table.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/command_table.h"
#include "app/dialogs.h"
#include "app/tooltip_popup.h"
#include "editing/editing_area.h"
#include "editing/formatting.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Turns one static table of commands into the window's menu bar, toolbar buttons and keyboard
// handling, so that a command's label, keys, action and state tests are written once. Menu actions
// and matched key presses go straight to _run, while toolbar clicks pass through
// _run_after_composition, which may queue them until a pending syllable is committed. After a
// command has run, the marks and enabled states of the actions in _stateful_commands are read
// again from the window. The actions, the buttons and the queue all keep pointers or references
// into the table. _build_menu has to run before _bind_shortcuts, whose first state update needs
// the actions to be there.
MenuItem separator()
{
    return {MenuItem::Kind::Separator, {}};
}

MenuItem entry(Command command)
{
    return {MenuItem::Kind::Command, std::move(command)};
}

CommandKey ctrl(int key)
{
    return {key, Qt::ControlModifier};
}

// Zooming in needs this form as well as ctrl(): on a keyboard where plus is the shifted equals
// key, the press can arrive as Key_Plus with Shift still held, so the table lists Ctrl+=, Ctrl++
// and Ctrl+Shift++ for that one command.
CommandKey ctrl_shift(int key)
{
    return {key, Qt::ControlModifier | Qt::ShiftModifier};
}

CommandKey plain(int key)
{
    return {key, Qt::NoModifier};
}

// Has the signature of a command's enabled test, so the table can name it directly for copying;
// cutting combines it with a check that the editing area is not read-only.
bool has_selection(const EditorWindow &window)
{
    return window.editing_area()->textCursor().hasSelection();
}

} // namespace

// Each entry gives, in order, the id, menu label, shortcut text, button text, tooltip, bound keys,
// action, checked test and enabled test; trailing ones may be left out. The shortcut text is only
// for display and the keys are what _shortcut_for matches, so a new shortcut has to be written in
// both places.
const QList<MenuDefinition> &EditorWindow::_command_menus()
{
    using W = EditorWindow;
    // Built on the first call and shared by every window, which is why the lambdas capture nothing
    // and take the window as an argument. It has to stay const: pointers to its commands are held
    // elsewhere, and changing the list could move the entries they point to.
    static const QList<MenuDefinition> menus = {
        {u"파일"_s,
         {
             entry({u"new_file"_s, u"새 파일"_s, u"Ctrl+N"_s, {}, {}, {ctrl(Qt::Key_N)}, [](W &w) { w.new_file(); }}),
             entry({u"new_window"_s, u"새 창"_s, u"Ctrl+Shift+N"_s, {}, {}, {ctrl_shift(Qt::Key_N)},
                    [](W &w) { w.new_window(); }}),
             entry({u"open_file"_s, u"열기..."_s, u"Ctrl+O"_s, {}, {}, {ctrl(Qt::Key_O)}, [](W &w) { w.open_file(); }}),
             {MenuItem::Kind::RecentFiles, {}},
             separator(),
             entry({u"save_file"_s, u"저장"_s, u"Ctrl+S"_s, {}, {}, {ctrl(Qt::Key_S)}, [](W &w) { w.save_file(); }}),
             entry({u"save_file_as"_s, u"다른 이름으로 저장..."_s, u"Ctrl+Shift+S"_s, {}, {}, {ctrl_shift(Qt::Key_S)},
                    [](W &w) { w.save_file_as(); }}),
             separator(),
             entry({u"export_html"_s, u"HTML로 내보내기..."_s, {}, {}, {}, {}, [](W &w) { w.export_html(); }}),
             entry({u"print_document"_s, u"인쇄 / PDF로 저장"_s, u"Ctrl+P"_s, {}, {}, {ctrl(Qt::Key_P)},
                    [](W &w) { w.print_document(); }}),
             separator(),
             entry({u"close"_s, u"창 닫기"_s, u"Ctrl+W"_s, {}, {}, {ctrl(Qt::Key_W)}, [](W &w) { w._on_close(); }}),
             separator(),
             entry({u"quit"_s, u"끝내기"_s, u"Ctrl+Q"_s, {}, {}, {ctrl(Qt::Key_Q)}, [](W &w) { w.quit_program(); }}),
         }},
        {u"편집"_s,
         {
             entry({u"undo"_s, u"실행 취소"_s, u"Ctrl+Z"_s, {}, {}, {}, [](W &w) { w.editor->undo(); }}),
             entry({u"redo"_s, u"다시 실행"_s, u"Ctrl+Y"_s, {}, {}, {}, [](W &w) { w.editor->redo(); }}),
             separator(),
             entry({u"find"_s, u"찾기/바꾸기"_s, u"Ctrl+F"_s, {}, {}, {ctrl(Qt::Key_F)},
                    [](W &w) { w.open_find_replace(); }}),
             // The editing area's own actions, on its own keys (as undo and redo are), so
             // that those keys keep acting on whichever pane has the focus.
             separator(),
             entry({u"cut"_s, u"잘라내기"_s, u"Ctrl+X"_s, {}, {}, {},
                    [](W &w) {
                        w.editor->cut();
                        w._on_text_change();
                    },
                    nullptr, [](const W &w) { return has_selection(w) && !w.editor->isReadOnly(); }}),
             entry({u"copy"_s, u"복사"_s, u"Ctrl+C"_s, {}, {}, {}, [](W &w) { w.editor->copy(); }, nullptr,
                    has_selection}),
             entry({u"paste"_s, u"붙여넣기"_s, u"Ctrl+V"_s, {}, {}, {},
                    [](W &w) {
                        w.editor->paste();
                        w._on_text_change();
                    },
                    nullptr, [](const W &w) { return w.editor->canPaste(); }}),
             entry({u"select_all"_s, u"모두 선택"_s, u"Ctrl+A"_s, {}, {}, {}, [](W &w) { w.editor->selectAll(); },
                    nullptr, [](const W &w) { return !w.editor->document()->isEmpty(); }}),
         }},
        {u"서식"_s,
         {
             entry({u"bold"_s, u"굵게"_s, u"Ctrl+B"_s, u"B"_s, u"굵게 (Ctrl+B)"_s, {ctrl(Qt::Key_B)}, [](W &w) {
                        w._wrap_selection(BOLD_MARKER.toString(), BOLD_MARKER.toString(), BOLD_PLACEHOLDER.toString());
                    }}),
             entry({u"italic"_s, u"기울임"_s, u"Ctrl+I"_s, u"I"_s, u"기울임 (Ctrl+I)"_s, {ctrl(Qt::Key_I)}, [](W &w) {
                        w._wrap_selection(ITALIC_MARKER.toString(), ITALIC_MARKER.toString(),
                                          ITALIC_PLACEHOLDER.toString());
                    }}),
             entry({u"code"_s, u"인라인 코드"_s, u"Ctrl+`"_s, u"<>"_s, u"인라인 코드 (Ctrl+`)"_s,
                    {ctrl(Qt::Key_QuoteLeft)}, [](W &w) {
                        w._wrap_selection(INLINE_CODE_MARKER.toString(), INLINE_CODE_MARKER.toString(),
                                          INLINE_CODE_PLACEHOLDER.toString());
                    }}),
             entry({u"link"_s, u"링크"_s, u"Ctrl+K"_s, u"링크"_s, u"링크 (Ctrl+K)"_s, {ctrl(Qt::Key_K)},
                    [](W &w) { w._insert_link(); }}),
             separator(),
             entry({u"h1"_s, u"제목 1 (H1)"_s, {}, u"H1"_s, u"제목 1"_s, {},
                    [](W &w) { w._prefix_lines(HEADING1_PREFIX.toString()); }}),
             entry({u"h2"_s, u"제목 2 (H2)"_s, {}, u"H2"_s, u"제목 2"_s, {},
                    [](W &w) { w._prefix_lines(HEADING2_PREFIX.toString()); }}),
             entry({u"h3"_s, u"제목 3 (H3)"_s, {}, u"H3"_s, u"제목 3"_s, {},
                    [](W &w) { w._prefix_lines(HEADING3_PREFIX.toString()); }}),
             separator(),
             entry({u"bullet"_s, u"글머리 기호 목록"_s, {}, u"목록"_s, u"글머리 기호"_s, {},
                    [](W &w) { w._prefix_lines(BULLET_PREFIX.toString()); }}),
             entry({u"numbered"_s, u"번호 매기기 목록"_s, {}, u"번호"_s, u"번호 매기기"_s, {},
                    [](W &w) { w._insert_numbered_list(); }}),
             entry({u"quote"_s, u"인용문"_s, {}, u"인용"_s, u"인용문"_s, {},
                    [](W &w) { w._prefix_lines(QUOTE_PREFIX.toString()); }}),
             entry({u"rule"_s, u"수평선"_s, {}, u"\u2015"_s, u"수평선"_s, {},
                    [](W &w) { w._insert_block(HORIZONTAL_RULE.toString()); }}),
             entry({u"codeblock"_s, u"코드 블록"_s, {}, u"{ }"_s, u"코드 블록"_s, {},
                    [](W &w) { w._insert_codeblock(); }}),
             entry({u"table"_s, u"표 삽입"_s, {}, u"표"_s, u"표 삽입"_s, {},
                    [](W &w) { w._insert_table(); }}),
         }},
        {u"보기"_s,
         {
             entry({u"outline"_s, u"개요"_s, {}, {}, {}, {}, [](W &w) { w.toggle_outline(); },
                    [](const W &w) { return w.outline_shown(); }}),
             entry({u"zoom_in"_s, u"확대"_s, u"Ctrl++"_s, {}, {}, {ctrl(Qt::Key_Equal), ctrl(Qt::Key_Plus), ctrl_shift(Qt::Key_Plus)},
                    [](W &w) { w.zoom_in(); }}),
             entry({u"zoom_out"_s, u"축소"_s, u"Ctrl+-"_s, {}, {}, {ctrl(Qt::Key_Minus)}, [](W &w) { w.zoom_out(); }}),
             entry({u"reset_zoom"_s, u"원래 크기"_s, u"Ctrl+0"_s, {}, {}, {ctrl(Qt::Key_0)}, [](W &w) { w.reset_zoom(); }}),
             separator(),
             entry({u"preview"_s, u"미리보기"_s, u"F8"_s, {}, {}, {plain(Qt::Key_F8)}, [](W &w) { w.toggle_preview(); },
                    [](const W &w) { return w.preview_shown(); }}),
             entry({u"dark_theme"_s, u"어두운 테마"_s, {}, {}, {}, {}, [](W &w) { w.toggle_dark_theme(); },
                    [](const W &w) { return w.dark_theme(); }}),
             entry({u"full_screen"_s, u"전체 화면"_s, u"F11"_s, {}, {}, {plain(Qt::Key_F11)},
                    [](W &w) { w.toggle_full_screen(); }, [](const W &w) { return w.isFullScreen(); }}),
             entry({u"spell_check"_s, u"맞춤법 검사"_s, {}, {}, {}, {}, [](W &w) { w.toggle_spell_check(); },
                    [](const W &w) { return w.spell_check_on(); },
                    [](const W &w) { return w.spell_check_available(); }}),
         }},
        {u"도움말"_s,
         {
             entry({u"about"_s, u"정보"_s, {}, {}, {}, {}, [](W &w) { w._show_about(); }}),
         }},
    };
    return menus;
}

// Searches the table in order and returns a pointer into it, which stays valid because the table
// is static, or null when no command has the id.
const Command *EditorWindow::_find_command(const QString &id)
{
    for (const MenuDefinition &menu : _command_menus()) {
        for (const MenuItem &item : menu.items) {
            // Separators and the recent files slot also carry a Command, but an empty one, so the
            // kind is tested before the id is compared.
            if (item.kind == MenuItem::Kind::Command && item.command.id == id)
                return &item.command;
        }
    }
    return nullptr;
}

// Menu, keys and toolbar all end here. A command without an enabled test can run at any time; one
// whose test fails is dropped silently.
void EditorWindow::_run(const Command &command)
{
    // Asked again at the moment of running, because key presses and toolbar clicks never consult a
    // QAction, and a queued command may run after the window's state has changed.
    if (!command.run || (command.enabled && !command.enabled(*this)))
        return;
    command.run(*this);
    // Qt flips a checkable action's mark by itself when it is clicked in the menu, but not when
    // the same command comes from a key. Reading the state back from the window gives the right
    // mark in both cases.
    _update_command_states();
}

// Check marks and enabled states follow the window; the menus ask again as they open.
void EditorWindow::_update_command_states()
{
    for (const auto &[action, command] : std::as_const(_stateful_commands)) {
        // setChecked does not emit triggered, so updating a mark here cannot run the command
        // again.
        if (command->checked)
            action->setChecked(command->checked(*this));
        if (command->enabled)
            action->setEnabled(command->enabled(*this));
    }
}

// The toolbar's buttons take no focus, so a syllable being composed is still pending when
// one is clicked. Like a key press through the input method, the click first commits it:
// the input method is told to finish (the Windows one commits at once, ibus soon after,
// through the event loop, once it has hidden the syllable), and the command waits for the
// commit, or half a second at most, after which the syllable is committed here. Asking the
// input method to commit instead would insert the syllable twice with ibus.
void EditorWindow::_run_after_composition(const Command &command)
{
    // Read before the append below, which makes the list non-empty; afterwards a first click could
    // not be told from a later one.
    const bool waiting = !_after_composition.isEmpty();
    if (!waiting) {
        _composition_at_click = editor->composition();
        // With no syllable pending there is nothing to wait for, so the command runs within the
        // click itself.
        if (_composition_at_click.isEmpty()) {
            _run(command);
            return;
        }
    }
    _after_composition.append(&command);
    // A later click only joins the queue. The half second keeps counting from the first click, and
    // the input method is not told to finish a second time.
    if (waiting)
        return;
    if (!_composition_wait) {
        _composition_wait = new QTimer(this);
        _composition_wait->setSingleShot(true);
        _composition_wait->setInterval(500);
        // The timeout only commits the syllable remembered from the first click; it does not run
        // the queue itself, which is left to _run_commands_after_composition.
        connect(_composition_wait, &QTimer::timeout, this, [this] { editor->commit(_composition_at_click); });
    }
    // The timer starts, and the command is queued, before the reset, since the commit may arrive
    // inside that call. Starting the timer afterwards would leave it running past a commit already
    // made, and it would then commit the same syllable a second time.
    _composition_wait->start();
    QGuiApplication::inputMethod()->reset();
}

// Runs the waiting commands in the order they were clicked: bold and then link, both clicked
// during one syllable, run as bold and then link. Each goes through _run and so has its enabled
// test asked at that point. With an empty queue this only stops the timer.
void EditorWindow::_run_commands_after_composition()
{
    if (_composition_wait)
        _composition_wait->stop();
    // The list is emptied before the first command runs, so a click handled while one of them is
    // still running starts a new wait rather than joining a queue that is already being worked
    // off.
    for (const Command *command : std::exchange(_after_composition, {}))
        _run(*command);
}

void EditorWindow::_build_menu()
{
    auto *bar = new QMenuBar(this);
    for (const MenuDefinition &definition : _command_menus()) {
        auto *menu = new QMenu(definition.title, bar);
        for (const MenuItem &item : definition.items) {
            switch (item.kind) {
            case MenuItem::Kind::Separator:
                menu->addSeparator();
                break;
            case MenuItem::Kind::RecentFiles:
                // Only the submenu's place is set here; _refresh_recent_menu is called once the
                // loop has created it.
                recent_menu = new QMenu(u"최근 파일"_s, menu);
                menu->addMenu(recent_menu);
                break;
            case MenuItem::Kind::Command: {
                const Command &command = item.command;
                QString text = literal_menu_text(command.label);
                // Qt's menus show the text after a tab in the shortcut column, so saving reads as
                // its label with Ctrl+S at the side. The key press itself is handled in
                // eventFilter, or by the editing area for entries without keys.
                if (!command.accelerator.isEmpty())
                    text += u'\t' + command.accelerator; // shown, never bound
                QAction *action = menu->addAction(text);
                action->setObjectName(command.id);
                action->setCheckable(command.checked != nullptr);
                if (command.checked || command.enabled)
                    _stateful_commands.append({action, &command});
                // The captured reference is to the table's own entry, not to a loop variable, so
                // it is still good whenever the action is triggered.
                connect(action, &QAction::triggered, this, [this, &command] { _run(command); });
                break;
            }
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &EditorWindow::_update_command_states);
        // Keeps the first menu built, so the file menu has to stay first in the table.
        if (!file_menu)
            file_menu = menu;
        bar->addMenu(menu);
    }
    setMenuBar(bar);
    _refresh_recent_menu();
    // A change of the list that waited for another program's lock shows once it is made.
    connect(_context.settings_changes.get(), &SettingsChanges::made_late, this, &EditorWindow::_refresh_recent_menu);
}

// Needs the central widget to exist already with a QVBoxLayout, since the cast at the end is
// unchecked; the strip goes below whatever that layout holds by then.
void EditorWindow::_build_toolbar()
{
    auto *strip = new QWidget(centralWidget());
    strip->setObjectName(u"toolbar"_s);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    for (const QString &id : TOOLBAR_LAYOUT) {
        // In the layout list a bar stands for a dividing line, not for a command.
        if (id == u"|"_s) {
            auto *line = new QFrame(strip);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            auto *holder = new QVBoxLayout;
            holder->setContentsMargins(4, 2, 4, 2);
            holder->addWidget(line);
            row->addLayout(holder);
            continue;
        }
        // Each remaining id in TOOLBAR_LAYOUT has to name a command in the table, because the
        // pointer is dereferenced without a test.
        const Command &command = *_find_command(id);
        auto *button = new QPushButton(command.button, strip);
        button->setObjectName(id);
        button->setFocusPolicy(Qt::NoFocus);
        // Four characters of its font wide, whatever the style's minimum for push buttons.
        const QFontMetrics metrics = button->fontMetrics();
        // Every button gets its width from the same sum, not from its label. With digits 7 pixels
        // wide and a style margin of 6, that is 4 * 7 + 2 * 6 = 40 pixels.
        button->setFixedWidth(metrics.horizontalAdvance(u"0000"_s) + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin));
        connect(button, &QPushButton::clicked, this, [this, &command] { _run_after_composition(command); });
        // The row's own spacing is 0, so a pixel on each side puts 2 between neighbouring buttons.
        row->addSpacing(1);
        row->addWidget(button);
        row->addSpacing(1);
        if (!command.tooltip.isEmpty()) {
            _add_tooltip(button, command.tooltip);
            // The pop-up is a window of our own that assistive technologies never read.
            button->setAccessibleDescription(command.tooltip);
        }
    }
    // Takes up the spare width, so that the buttons stay together at the start of the row.
    row->addStretch(1);
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(strip);
}

void EditorWindow::_add_tooltip(QWidget *widget, const QString &text)
{
    new TooltipPopup(widget, text);
}

void EditorWindow::_bind_shortcuts()
{
    // On the application, so that keys reach the window's commands from whichever of its
    // widgets has the focus; keys in its separate dialogs are not the window's.
    qApp->installEventFilter(this);
    // The menus' check marks and enabled states follow the selection and the clipboard.
    connect(editor, &QPlainTextEdit::copyAvailable, this, &EditorWindow::_update_command_states);
    // Whether pasting is possible depends on the clipboard, which other programs can change while
    // this window is idle.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditorWindow::_update_command_states);
    _update_command_states();
}

// Takes the first command in table order that has a matching key, so a key listed twice would
// reach only the earlier one. Commands with no keys, such as undo and cut, never match and their
// presses go on to the focused widget.
const Command *EditorWindow::_shortcut_for(const QKeyEvent &event)
{
    for (const MenuDefinition &menu : _command_menus()) {
        for (const MenuItem &item : menu.items) {
            if (item.kind != MenuItem::Kind::Command)
                continue;
            for (const CommandKey &key : item.command.keys) {
                if (key.matches(event.key(), event.modifiers()))
                    return &item.command;
            }
        }
    }
    return nullptr;
}

// Sees the events of the whole application, so it sorts by type first and returns false for
// whatever is not this window's. Ctrl+S arrives twice: as a ShortcutOverride, which is only
// claimed, and then as a KeyPress, which runs the command, so the file is saved once.
bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return _zoom_by_wheel(watched, *static_cast<QWheelEvent *>(event));
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Key events also pass through objects that are not widgets, such as the native window, before
    // they reach the focused widget; skipping those keeps one press from running its command
    // twice. With several windows open, each has its own filter, and this test picks the one the
    // key belongs to.
    if (!widget || widget->window() != this)
        return false;
    const Command *command = _shortcut_for(*static_cast<QKeyEvent *>(event));
    if (!command)
        return false;
    // Claim the key before the focus widget's own bindings see it, then consume the press.
    event->accept();
    if (!override)
        _run(*command);
    // The press is consumed even when _run refuses the command, so a disabled command's key does
    // not fall through to the focused widget.
    return true;
}

void EditorWindow::_show_about()
{
    QString text = APP_TITLE
        + u" v2\n\n기능:\n- 실시간 HTML 미리보기\n- 마크다운 툴바 + 단축키\n- 최근 파일 목록\n"
          u"- HTML 내보내기 / 인쇄 / PDF 저장\n- 여러 창 동시 편집\n- 찾기/바꾸기\n"_s;
    // The notice is added only when there is no HTML view, to explain why the preview shows raw
    // HTML.
    if (!_context.HAS_HTML_VIEW())
        text += u"\n[알림] Qt WebEngine 미설치 — 미리보기가 원시 HTML로 표시됩니다."_s;
    _context.dialogs->information(this, u"정보"_s, text);
}
