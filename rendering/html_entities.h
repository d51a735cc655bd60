// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

// The characters, in UTF-8, of an HTML5 named character reference given without its '&'
// and ';' ("amp" gives "&"); empty for a name HTML does not define.
std::string_view html_entity_text(std::string_view name);
