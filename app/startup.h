// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;

// The message written to the error output when md4c's parser cannot be loaded.
QString missing_converter_message(const QString &reason);
