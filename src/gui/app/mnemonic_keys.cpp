/*
 * Sorts out Alt+letter keys that several buttons or menu titles of a window underline. The
 * constructor scans the texts once and keeps the letters with two or more owners, in order of
 * priority. Event filters on those owners then see the key before Qt does and pass it to the first
 * owner that can take it; open menus with repeated item letters have their own path for key
 * presses. Texts changed after construction are not noticed, and the tables hold plain pointers,
 * so the buttons, menus and actions must outlive their use here.
 */
#include "gui/app/mnemonic_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QWidget>

namespace {

bool IsAvailable(const QAction* action) {
    return action->isEnabled() && action->isVisible();
}

// The letters of the items of a menu that more than one item underlines.
std::map<int, std::vector<QAction*>> SharedItemLetters(const QMenu& menu) {
    std::map<int, std::vector<QAction*>> byLetter;
    for (QAction* item : menu.actions()) {
        if (const int key = CMnemonicKeys::MnemonicKey(item->text()); key != 0) {
            byLetter[key].push_back(item);
        }
    }
    // A letter with a single item is left to Qt. An empty result tells the constructor that the
    // menu needs no filter.
    std::erase_if(byLetter, [](const auto& letter) { return letter.second.size() < 2; });
    return byLetter;
}

}  // namespace

int CMnemonicKeys::MnemonicKey(const QString& text) {
    // The sequence is Alt plus the letter; key() drops the Alt, so table entries, shortcut events
    // and typed menu letters compare as the same number.
    const QKeySequence sequence = QKeySequence::mnemonic(text);
    return sequence.isEmpty() ? 0 : static_cast<int>(sequence[0].key());
}

CMnemonicKeys::CMnemonicKeys(QWidget* window, QMenuBar* menuBar)
    : QObject(window), m_menuBar(menuBar) {
    // Insertion order is the priority AvailableOwner follows: a button "&File" and a title "&File"
    // give Key_F the list {button, title}, and the button wins while it is enabled and visible.
    std::map<int, std::vector<COwner>> owners;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (const int key = MnemonicKey(button->text()); key != 0) {
            owners[key].push_back({button, nullptr});
        }
    }
    for (QAction* title : menuBar->actions()) {
        if (const int key = MnemonicKey(title->text()); key != 0) {
            owners[key].push_back({nullptr, title});
        }
        if (QMenu* menu = title->menu(); menu != nullptr) {
            if (auto shared = SharedItemLetters(*menu); !shared.empty()) {
                m_sharedItemLetters[menu] = std::move(shared);
                menu->installEventFilter(this);
            }
        }
    }
    for (auto& [key, list] : owners) {
        if (list.size() < 2) {
            continue;
        }
        for (const COwner& owner : list) {
            AddOwner(key, owner);
        }
    }
}

void CMnemonicKeys::AddOwner(int key, COwner owner) {
    // Qt hands the key to any of the owners; each of them passes it on.
    if (owner.button != nullptr) {
        owner.button->installEventFilter(this);
    } else {
        // Runs once per shared title; Qt keeps a filter installed twice on one object only once,
        // so an event is not handled twice.
        m_menuBar->installEventFilter(this);
    }
    m_sharedLetters[key].push_back(owner);
}

const CMnemonicKeys::COwner* CMnemonicKeys::AvailableOwner(int key) const {
    const auto shared = m_sharedLetters.find(key);
    if (shared == m_sharedLetters.end()) {
        return nullptr;
    }
    for (const COwner& owner : shared->second) {
        const bool available = owner.button != nullptr
                                   ? owner.button->isEnabled() && owner.button->isVisible()
                                   : m_menuBar->isVisible() && IsAvailable(owner.menuTitle);
        if (available) {
            return &owner;
        }
    }
    return nullptr;
}

void CMnemonicKeys::Activate(const COwner& owner) {
    if (owner.button != nullptr) {
        // As Qt presses a button for its letter: visibly, then the click.
        owner.button->animateClick();
    } else {
        m_menuBar->setActiveAction(owner.menuTitle);
    }
}

bool CMnemonicKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        return OnShortcut(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        if (auto* menu = qobject_cast<QMenu*>(watched); menu != nullptr) {
            return OnMenuKey(menu, event);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool CMnemonicKeys::OnShortcut(QObject* watched, QEvent* event) {
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    const QKeySequence& sequence = shortcut->key();
    // Only a single key with exactly Alt counts; Ctrl+F or Alt+Shift+F goes on to its receiver
    // untouched.
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::AltModifier) {
        return false;
    }
    const COwner* owner = AvailableOwner(static_cast<int>(sequence[0].key()));
    if (owner == nullptr) {
        return false;
    }
    // The owner itself, asked without doubt, does what Qt does for its letter.
    if (owner->button != nullptr && watched == owner->button && !shortcut->isAmbiguous()) {
        return false;
    }
    // Reached when Qt picked another owner, found the key ambiguous, or a menu title is first in
    // line. Returning true keeps the receiver from reacting as well.
    Activate(*owner);
    return true;
}

bool CMnemonicKeys::OnMenuKey(QMenu* menu, QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Arrow and function keys carry no text and so stay with the menu.
    if ((modifiers & ~(Qt::AltModifier | Qt::ShiftModifier)) != 0 || key->text().size() != 1) {
        return false;
    }
    const auto shared = m_sharedItemLetters.find(menu);
    if (shared == m_sharedItemLetters.end()) {
        return false;
    }
    // Going through MnemonicKey makes "x" and "X" both Key_X; a character that yields 0 finds
    // nothing, since 0 is never stored.
    const int letter = MnemonicKey(QStringLiteral("&") + key->text());
    const auto items = shared->second.find(letter);
    if (items == shared->second.end()) {
        return false;
    }
    for (QAction* item : items->second) {
        if (IsAvailable(item)) {
            // Chosen as with the arrow keys, run as with Return: the menu
            // closes as it does for any item it runs.
            menu->setActiveAction(item);
            // This event passes through the filter again, but it has no text, so OnMenuKey
            // declines it and the menu itself runs the active item.
            QKeyEvent run(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &run);
            return true;
        }
    }
    return false;
}
