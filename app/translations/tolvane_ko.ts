<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-FileCopyrightText: 2026 The Tolvane developers -->
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!-- Texts of Qt's own that its Korean catalogs do not translate: Qt WebEngine 6 names the
     entries of the preview's context menu under RenderViewContextMenuQt, which they lack.
     The translations follow Qt's own for the same entries of Qt WebEngine 5. -->
<TS version="2.1" language="ko_KR">
<context>
    <name>RenderViewContextMenuQt</name>
    <message>
        <source>Copy</source>
        <translation>복사</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>모두 선택</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>링크 URL 복사</translation>
    </message>
    <message>
        <source>Copy image</source>
        <translation>그림 복사</translation>
    </message>
    <message>
        <source>Copy image address</source>
        <translation>그림 URL 복사</translation>
    </message>
</context>
</TS>
