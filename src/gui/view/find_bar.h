#pragma once
// The find bar below the event list, as in a browser or a log viewer: a text
// field searched as the user types, match case and regular expression
// toggles, Previous and Next, "n of m", and "Show only matches", which makes
// the search a filter of the list. Enter and Shift+Enter in the field go to
// the next and the previous match; Escape anywhere in the bar closes it and
// never reaches the window (where Escape ends the program). An invalid
// pattern marks the field and says why in the bar, never in a message box.
// Too narrow for one row (a small or scaled screen), the toggles and the
// count go to a second row below the field.
// Its toggles have Alt letters of their own, which no control or menu title
// of the window shares.
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class CFindBar final : public QWidget {
    Q_OBJECT
  public:
    explicit CFindBar(QWidget* parent = nullptr);

    // Shows the bar with the field focused and its text selected.
    void Open();
    void Close();

    QString Pattern() const;
    bool MatchCase() const;
    bool Regex() const;
    bool OnlyMatches() const;
    void SetMatchCase(bool on);
    void SetRegex(bool on);

    // What the search found: "n of m", "No matches", "Searching...".
    void ShowCount(const QString& text);
    // The pattern is refused (the reason shown, the field marked); an empty
    // reason clears the mark.
    void ShowInvalid(const QString& reason);
    bool IsMarkedInvalid() const { return m_invalid; }

    QLineEdit* Field() const { return m_field; }
    QLabel* CountLabel() const { return m_count; }

  Q_SIGNALS:
    void PatternChanged();
    void NextRequested();
    void PreviousRequested();
    void OnlyMatchesToggled(bool on);
    void Closed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Arrange(bool twoRows);
    int OneRowWidth() const;

    QLineEdit* m_field;
    QCheckBox* m_matchCase;
    QCheckBox* m_regex;
    QPushButton* m_previous;
    QPushButton* m_next;
    QLabel* m_count;
    QCheckBox* m_onlyMatches;
    QToolButton* m_close;
    QPalette m_fieldPalette;
    bool m_invalid = false;
    QHBoxLayout* m_firstRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    bool m_twoRows = false;
    int m_countWidth = 0;
};
