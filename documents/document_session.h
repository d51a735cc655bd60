// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/file_watcher.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QTextDocument;
template <typename T>
class QFutureWatcher;
class QTimer;
class RecoverySession;
struct RecoveryEntry;

// The text of a document taken in as little time as can be, to be finished on another thread.
struct TakenText {
    QString text;
    // Makes `text` the document's text; none when it is that already. Reads nothing but its
    // argument.
    QString (*finish)(QString) = nullptr;
};

// What a document session needs of the window that shows its text.
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;

    // The text as the document file holds it (LF line ends).
    virtual QString document_text() const = 0;
    // The same, for a copy made on another thread while this one goes on.
    virtual TakenText take_document_text() const { return {document_text()}; }
    // Shows a text read from the document file in place of the whole text, and refreshes.
    // A reload keeps the cursor and the view where they were; a load puts the cursor at the
    // start.
    enum class Placement { Start, Kept };
    virtual void show_file_text(const QString &text, Placement placement) = 0;
    // Shown and not minimised: only then is a file the system does not watch looked at.
    virtual bool document_on_screen() const = 0;

    // The questions, each modal to the window and under the program's title.
    virtual void tell_error(const QString &text) = 0;
    virtual bool ask_yes_no(const QString &text) = 0;
    // Gives the index of the button chosen; Return and Escape both take `safe_choice`.
    virtual qsizetype ask_choice(const QString &text, const QStringList &buttons, qsizetype safe_choice) = 0;
};

// Where the session takes the time from; tests give it one they move by hand.
class SessionClock
{
public:
    virtual ~SessionClock() = default;
    virtual qint64 monotonic_ms() const = 0; // for the delays, never set back
    virtual QDateTime now_utc() const = 0;   // for the recovery entry
    // The system's clocks.
    static const SessionClock &system();
};

// The file state of one window's document: its path, whether it has unsaved changes, its
// recovery entry, the version of its file as last read or written, and the changes other
// programs make to that file. It loads and saves the document and asks its questions through
// its host; the window wires it to its title and status line.
class DocumentSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentSession)

public:
    // `document` is the one the host shows; `recovery` and `watcher` may be none, and then no
    // entry is kept and no change on disk is looked for.
    DocumentSession(DocumentHost &host, QTextDocument *document, RecoverySession *recovery, FileWatching *watcher,
                    const SessionClock &clock = SessionClock::system(), QObject *parent = nullptr);
    ~DocumentSession() override;

    // The path as the session received it; none for an untitled document.
    const std::optional<QString> &current_file() const { return _current_file; }
    // The text has changes that are not in its file.
    bool is_modified() const { return _is_modified; }

    // The document's change flag has notified: a change marks the document modified.
    void take_change();
    // The text is as its file has it (or as a new document has it): changes notified from
    // now on mark it modified again.
    void clear_modified();

    // Each takes the text the host shows now (already replaced for a new document or a
    // restored one); each gives the status text through `status`.
    void start_untitled();
    bool load(const QString &path); // false, after telling why, when the file cannot be read
    bool save();                    // to current_file, which must be set
    bool save_as(const QString &path);
    // A text kept from a program that ended without saving it: marked unsaved under its path.
    // False when its own recovery entry could not be written.
    bool restore(const RecoveryEntry &entry);

    // The recovery entry: written before this returns (false when not written), or removed
    // (with a write of it under way, once that ends).
    bool write_recovery();
    void drop_recovery();
    // Whether a write of the entry is waiting for typing to stop or under way, and how long
    // it waits.
    bool recovery_pending() const;
    int recovery_delay_ms() const;

    // Looks at the document file now, as the settled change on disk does.
    void check_document_file();
    // Looks at a file the system does not watch, as its timer does (the window is activated).
    void look_if_unwatched();
    bool file_check_pending() const;
    bool polling_unwatched_file() const;

Q_SIGNALS:
    void modified_changed(bool modified);
    void path_changed(const std::optional<QString> &path);
    void status(const QString &text);

private:
    void _set_modified(bool modified);
    void _set_path(const std::optional<QString> &path);
    void _mark_unsaved();
    void _schedule_recovery();
    bool _entry_due();
    void _write_recovery_later();
    bool _confirm_overwrite();
    bool _confirm_unopenable_size(qint64 bytes);
    void _know_document_file(const std::optional<FileVersion> &version, const QByteArray &digest = {});
    void _unwatch_document_file();
    void _on_file_changed(const QString &path);
    void _check_settled_change();
    void _give_up_digest_check();
    void _follow_watch_state();
    void _look_at_unwatched_file();
    void _file_holds_the_text(const FileVersion &version, const QByteArray &digest);
    void _ask_about_outside_change();
    bool _reload_document();

    DocumentHost &_host;
    QTextDocument *_document;
    RecoverySession *_recovery;
    FileWatching *_watcher;
    const SessionClock &_clock;
    std::optional<QString> _current_file;
    bool _is_modified = false;
    QTimer *_recovery_job = nullptr;  // the pending write of the recovery entry
    qint64 _unrecovered_since = 0;    // the first change the entry does not hold yet
    QString _recovery_file;           // the entry's file once written
    std::optional<FileVersion> _disk_version;     // the document file as last read or written
    QByteArray _disk_digest;                      // its content_digest; empty when not known
    std::optional<FileVersion> _declined_version; // a change on disk the user chose to edit over
    QString _watched_file;               // current_file as the watcher reports it
    QTimer *_file_check_job = nullptr;   // the look at the file after changes on disk settle
    QFutureWatcher<QByteArray> *_digest_check = nullptr; // ...when it hashes the file elsewhere
    QTimer *_unwatched_checks = nullptr; // looks at a file the system does not watch
    std::optional<FileVersion> _polled_version; // the file at the last of those looks
    bool _told_unwatched = false;
    bool _asking_about_file = false;
};
