#pragma once
// The input-source menu (popup 0 of menu 173) as the music input page and
// the advanced settings dialog show it: the language's names for the
// sources that have them (commands 174-176 and 180), the sources the current
// music channel does not offer grayed, opened at the key's left edge 2 px
// below it. A choice comes back to the owner as its command (174 + source).
class CMenu;
class CWnd;

void TrackSourceMenu(CMenu& menu, CWnd& key, CWnd* owner);
