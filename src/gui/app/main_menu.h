#pragma once
// The main window's menu bar as the menu table (main_window_template) lists
// it, and its commands by id: the window binds its own, and each feature
// finds and binds the commands it serves.
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// A text of the menu table in the program's language.
QString MenuText(const char* text);
QMenuBar* BuildMainMenu(QWidget* window);
// The command of that id (an item or a submenu's action); null for none.
QAction* MenuCommand(const QMenuBar& menuBar, int id);
// The submenu of that id; null for none.
QMenu* SubMenu(const QMenuBar& menuBar, int id);
// The menu of the menu bar with that title, as the table spells it (in
// whichever language the menus are).
QMenu* MenuTitled(const QMenuBar& menuBar, const char* title);
