// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

QString missing_converter_message(const QString &reason)
{
    return u"[오류] Markdown 변환기(md4c)를 불러올 수 없습니다: libmd4c0 패키지가 설치되어 있지 않습니다.\n"
           u"설치: sudo apt install libmd4c0\n"_s
        + (reason.isEmpty() ? QString() : u"(%1)\n"_s.arg(reason));
}

QString missing_display_message(const QString &platform, const QString &x_display,
                                const QString &wayland_display, const QStringList &qt_messages)
{
    QString what;
    if (!platform.isEmpty())
        what = u"Qt의 %1 플랫폼 플러그인을 시작하지 못했습니다."_s.arg(platform);
    else if (x_display.isEmpty() && wayland_display.isEmpty())
        what = u"연결할 화면이 없습니다(DISPLAY와 WAYLAND_DISPLAY가 비어 있습니다). "
               u"데스크톱 세션 안에서 실행하십시오."_s;
    else
        what = u"화면 %1에 연결하지 못했습니다."_s.arg(x_display.isEmpty() ? wayland_display : x_display);
    return u"[오류] 창을 열 수 없습니다: "_s + what + u'\n'
        + (qt_messages.isEmpty() ? QString() : u"(%1)\n"_s.arg(qt_messages.join(u"; "_s)));
}

namespace {

// A message Qt gave while the guard held it back, with what its handler needs.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    int line;
    QByteArray function;
    QString text;
};

// A message handler has no object of its own: the guard's state lives here, between the
// guard's construction and its destruction.
QtMessageHandler handler_before_guard = nullptr;
QList<HeldMessage> held_messages;

void end_for_missing_display()
{
    QStringList explanations;
    for (const HeldMessage &message : std::as_const(held_messages))
        explanations << message.text;
    const QString text = missing_display_message(
        qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
        qEnvironmentVariable("WAYLAND_DISPLAY"), explanations);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Nothing of Qt's half-built application object may run its destructors now.
    std::_Exit(1);
}

void hold_message(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt's fatal message while it connects to the display is its failure to find one.
    if (type == QtFatalMsg)
        end_for_missing_display();
    held_messages.append({type, context.category, context.file, context.line, context.function, text});
}

} // namespace

DisplayFailureGuard::DisplayFailureGuard()
{
    handler_before_guard = qInstallMessageHandler(hold_message);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    qInstallMessageHandler(handler_before_guard);
    const QList<HeldMessage> messages = std::exchange(held_messages, {});
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(), message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}
