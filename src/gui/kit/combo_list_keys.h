#pragma once
// The window's keys also while the list of one of its combo boxes is open.
// That list is a window of its own, which the window's shortcuts (F5,
// Ctrl+F, ...) never reach: a key that runs a command of the menu bar
// closes the list and runs the command, as it does from every other control.
#include <QObject>
#include <map>

class QComboBox;
class QMenuBar;
class QWidget;

class CComboListKeys final : public QObject {
    Q_OBJECT
  public:
    // For the combo boxes the window has now.
    CComboListKeys(QWidget* window, QMenuBar* menuBar);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMenuBar* m_menuBar;
    // The lists, and whose they are.
    std::map<const QObject*, QComboBox*> m_lists;
};
