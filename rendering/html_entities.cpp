// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_entities.h"

#include "rendering/html_entity_table.h"

#include <algorithm>

namespace {

// Looks up named character references by binary search in a table sorted by name; an entry out of
// order stops the build.
constexpr bool by_name(const HtmlEntity &left, const HtmlEntity &right)
{
    return left.name < right.name;
}

static_assert(std::is_sorted(HTML_ENTITIES.begin(), HTML_ENTITIES.end(), by_name),
              "the lookup is a binary search");

} // namespace

std::string_view html_entity_text(std::string_view name)
{
    const auto found = std::lower_bound(HTML_ENTITIES.begin(), HTML_ENTITIES.end(),
                                        HtmlEntity{name, {}}, by_name);
    // The search gives the first name not below the one sought, which may be a different name.
    return found != HTML_ENTITIES.end() && found->name == name ? found->text : std::string_view();
}
