// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/block_places.h"

#include <QString>

#include <functional>

struct PreviewPage;
class QObject;
class QWidget;

// The right-hand pane of a window: the HTML view from the preview module, or the
// plain-text fallback that shows the page's source. The pane is its widget: deleting
// the widget deletes the pane.
class PreviewPane
{
public:
    virtual ~PreviewPane() = default;
    virtual QWidget *widget() = 0;
    // Shows a complete HTML page in place of the one shown before; how it gets there (the
    // page's blocks say what changed) is the pane's business, and so are its failures: the
    // previous page may stay.
    virtual void show_page(const PreviewPage &page) = 0;
    // The folder of the window's document, whose images the next pages may show by relative
    // paths; empty for an untitled document. A pane that shows no images ignores it.
    virtual void set_document_folder(const QString &) {}
    // Keeps `place` (in the blocks of the last page given) at the top of the view, now and
    // after every later page, until it is given another place or the reader scrolls the view.
    // A pane that does not follow the editing area ignores it.
    virtual void show_place(const BlockPlace &) {}
    // Shows the page at `percent` of its size, as the editing area is zoomed.
    virtual void set_zoom(int percent) = 0;
    // Shows the page in the dark theme's colours, or in its own.
    virtual void set_dark_theme(bool dark) = 0;
    // Calls `scrolled` with the place at the top of the view whenever the reader scrolls it;
    // never for a scroll made by show_place or by a new page.
    virtual void report_scrolling(std::function<void(const BlockPlace &)> /*scrolled*/) {}
    // Calls `clicked` with the local file that a link the reader clicked names, whatever it
    // is; web and mail links go to the browser, and in-page links scroll the pane itself. A
    // pane without links ignores it.
    virtual void report_file_links(std::function<void(const QString &)> /*clicked*/) {}
    // Whether the pane has nothing outstanding: no page loading or being patched in, none
    // waiting, no scroll of the view running or still to be told. A pane that shows each page
    // as it is given always is.
    virtual bool idle() const { return true; }
};

// Makes the HTML views of the windows and holds what they share: the browser profile they
// load their pages from. Made by the preview module; it lives as long as the object it was
// made for, and so outlives every view it made.
class HtmlViewFactory
{
public:
    virtual ~HtmlViewFactory() = default;
    virtual PreviewPane *create_view(QWidget *parent) = 0;
};

// The preview module's entry points, resolved by name.
using PreviewModulePrepare = bool (*)();
using HtmlViewFactoryMaker = HtmlViewFactory *(*)(QObject *owner);
inline constexpr char PREVIEW_MODULE_PREPARE[] = "tolvane_prepare_html_view";
inline constexpr char PREVIEW_MODULE_CREATE[] = "tolvane_create_html_view_factory";
