/*
 * Lets menu shortcuts work while a combo box's list is open. The constructor installs a filter on
 * the list of each combo box found; on a key press the filter searches the menu bar for a matching
 * command, closes the list and triggers it. Keys without a command go on to the list.
 */
#include "gui/kit/combo_list_keys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// The available command of the menus (and their submenus) that the keys run.
QAction* CommandOfKeys(const QList<QAction*>& actions, const QKeySequence& keys) {
    for (QAction* action : actions) {
        // A disabled or hidden submenu is skipped with all that is in it.
        if (!action->isEnabled() || !action->isVisible()) {
            continue;
        }
        if (QMenu* menu = action->menu(); menu != nullptr) {
            if (QAction* found = CommandOfKeys(menu->actions(), keys)) {
                return found;
            }
        } else if (action->shortcuts().contains(keys)) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

CComboListKeys::CComboListKeys(QWidget* window, QMenuBar* menuBar)
    : QObject(window), m_menuBar(menuBar) {
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        QAbstractItemView* list = combo->view();
        m_lists[list] = combo;
        list->installEventFilter(this);
    }
}

bool CComboListKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto owner = m_lists.find(watched);
    if (owner == m_lists.end()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // The combination includes the modifiers, so a plain F does not run a Ctrl+F command. The
    // menus are searched anew at each key, so their current state counts.
    QAction* command = CommandOfKeys(m_menuBar->actions(), QKeySequence(key->keyCombination()));
    if (command == nullptr) {
        return false;
    }
    // The list first: the command may open a dialog or rebuild the list.
    owner->second->hidePopup();
    command->trigger();
    return true;
}
