/*
 * Turns the menu table into a QMenuBar and finds its parts again. The link between the two is the
 * object name: BuildMainMenu() names each command with its id in decimal, and MenuCommand() and
 * SubMenu() search for that name.
 */
#include "gui/app/main_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "gui/app/main_window_template.h"

QString MenuText(const char* text) {
    return QCoreApplication::translate(kMenuTextContext, text);
}

QMenuBar* BuildMainMenu(QWidget* window) {
    auto* menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("129"));
    for (const CMenuDefinition& definition : MainMenu()) {
        QMenu* menu = menuBar->addMenu(MenuText(definition.title));
        for (const CMenuItem& item : definition.items) {
            // Tested first, since a separator's text is null and must not reach MenuText().
            if (item.id == kMenuSeparator) {
                menu->addSeparator();
                continue;
            }
            if (item.kind == EMenuItemKind::kSubmenu) {
                QMenu* submenu = menu->addMenu(MenuText(item.text));
                // The submenu and its action share one name; the type given to findChild() tells
                // them apart.
                submenu->menuAction()->setObjectName(QString::number(item.id));
                submenu->setObjectName(QString::number(item.id));
                continue;
            }
            QAction* action = menu->addAction(MenuText(item.text));
            action->setObjectName(QString::number(item.id));
            action->setCheckable(item.kind == EMenuItemKind::kToggle);
            if (item.shortcut != nullptr) {
                // Works whichever control has the focus, and the menu shows it.
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
                action->setShortcutContext(Qt::WindowShortcut);
            }
        }
    }
    return menuBar;
}

// The search is recursive, so commands inside submenus are found too.
QAction* MenuCommand(const QMenuBar& menuBar, int id) {
    return menuBar.findChild<QAction*>(QString::number(id));
}

QMenu* SubMenu(const QMenuBar& menuBar, int id) {
    return menuBar.findChild<QMenu*>(QString::number(id));
}

// Compares translated texts with their ampersands, so the title must be passed as "&File", not
// "File".
QMenu* MenuTitled(const QMenuBar& menuBar, const char* title) {
    const QString text = MenuText(title);
    for (QAction* action : menuBar.actions()) {
        if (action->menu() != nullptr && action->text() == text) {
            return action->menu();
        }
    }
    return nullptr;
}
