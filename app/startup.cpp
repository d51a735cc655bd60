// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/startup.h"

#include <QString>

using namespace Qt::StringLiterals;

QString missing_converter_message(const QString &reason)
{
    return u"[오류] Markdown 변환기(md4c)를 불러올 수 없습니다: libmd4c0 패키지가 설치되어 있지 않습니다.\n"
           u"설치: sudo apt install libmd4c0\n"_s
        + (reason.isEmpty() ? QString() : u"(%1)\n"_s.arg(reason));
}
