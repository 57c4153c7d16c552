#pragma once
// One owner for every Alt+letter of a window. Where two of its buttons and
// menu titles underline the same letter, Qt takes the key as ambiguous: the
// first press only moves the focus to one of them, the second opens the
// other. Here the letter goes to its first owner at the first press: the
// window's buttons in tab order come first, then the menu titles from left
// to right (as in a dialog with a menu on Windows, where a control's letter
// wins and the menu is reached with Alt, then the letter, or with the arrow
// keys from a neighbouring menu). An owner that is disabled or hidden passes
// the letter on to the next. Inside an open menu a letter that two items
// share runs the first item rather than only selecting it. No visible text
// changes.
#include <QObject>
#include <map>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class CMnemonicKeys final : public QObject {
    Q_OBJECT
  public:
    // Reads the letters of the window's buttons and of the menu bar's titles
    // and items as they are now.
    CMnemonicKeys(QWidget* window, QMenuBar* menuBar);

    // The letter underlined in a text ("E&xit" gives Qt::Key_X), 0 for none.
    static int MnemonicKey(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A button, or a menu bar title (the action of its menu).
    struct COwner {
        QAbstractButton* button = nullptr;
        QAction* menuTitle = nullptr;
    };
    void AddOwner(int key, COwner owner);
    const COwner* AvailableOwner(int key) const;
    void Activate(const COwner& owner);
    bool OnShortcut(QObject* watched, QEvent* event);
    bool OnMenuKey(QMenu* menu, QEvent* event);

    QMenuBar* m_menuBar;
    // Letters with more than one owner only: the others need no help.
    std::map<int, std::vector<COwner>> m_sharedLetters;
    // Per menu, its letters that more than one item shares, with those items in menu order.
    std::map<const QMenu*, std::map<int, std::vector<QAction*>>> m_sharedItemLetters;
};
