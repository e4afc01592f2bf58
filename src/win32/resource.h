// Ids of the resources in varnelle.rc: the menus and shortcuts of the windows, and their
// commands. Plain macros, which the resource compiler reads too.
#pragma once

#define IDR_MAIN_MENU 100
#define IDR_MAIN_SHORTCUTS 101
#define IDR_COMMANDS_MENU 102
#define IDR_COMMANDS_SHORTCUTS 103
// The About window's picture, a PNG.
#define IDR_ABOUT_PICTURE 104

// The main window's commands.
#define IDM_IMPORT 1001
#define IDM_EXPORT 1002
#define IDM_OPEN 1003
#define IDM_OPEN_GAME_ITEM 1004
#define IDM_SAVE 1005
#define IDM_CLOSE 1006
#define IDM_GAME_FOLDER 1007
#define IDM_EXIT 1008
#define IDM_COMMANDS_LIST 1009
#define IDM_ABOUT 1010
#define IDM_EXPORT_MOD 1011
#define IDM_FINDINGS 1012
#define IDM_HISTORY 1013
#define IDM_TIDY 1014
#define IDM_ALL_LANGUAGES 1020
#define IDM_GAME_VIEW 1030
// The Language menu's entries: the game's own, then one per language folder.
#define IDM_LANGUAGE_FIRST 1100
#define IDM_LANGUAGE_LAST 1199

// The Insert Token menu's entries, one per token the games replace.
#define IDM_TOKEN_FIRST 1300
#define IDM_TOKEN_LAST 1399

// The commands list's one command.
#define IDM_CLOSE_LIST 1201
