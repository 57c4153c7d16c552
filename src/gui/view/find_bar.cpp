/*
 * Holds the controls of a text search and turns what the user does into signals; it does no
 * searching itself. On PatternChanged the receiver can read Pattern, MatchCase and Regex, and it
 * reports back through ShowCount or ShowInvalid. Enter is caught in eventFilter while the field
 * has the focus, and other keys left unused reach keyPressEvent. On a resize the width is compared
 * with OneRowWidth, and Arrange puts the same widgets into one row or two. The bar starts hidden
 * and is shown by Open.
 */
#include "gui/view/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace {

// Gives back the type it was given, so a widget can be created and named within the initialiser
// list.
template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

CFindBar::CFindBar(QWidget* parent)
    : QWidget(parent),
      m_field(Named(new QLineEdit(this), "findText")),
      m_matchCase(Named(new QCheckBox(tr("&Match case"), this), "findMatchCase")),
      m_regex(Named(new QCheckBox(tr("&Regex"), this), "findRegex")),
      m_previous(Named(new QPushButton(tr("Previous"), this), "findPrevious")),
      m_next(Named(new QPushButton(tr("Next"), this), "findNext")),
      m_count(Named(new QLabel(this), "findCount")),
      m_onlyMatches(Named(new QCheckBox(tr("Show o&nly matches"), this), "findOnlyMatches")),
      m_close(Named(new QToolButton(this), "findClose")) {
    setObjectName(QStringLiteral("findBar"));
    m_field->setPlaceholderText(tr("Find in the shown columns"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(140);
    // Lets the bar see Enter before the field handles it.
    m_field->installEventFilter(this);
    // Kept before any marking, so that ShowInvalid can return to it.
    m_fieldPalette = m_field->palette();
    m_previous->setToolTip(tr("Previous match (Shift+Enter, Shift+F3)"));
    m_next->setToolTip(tr("Next match (Enter, F3)"));
    m_regex->setToolTip(tr("The pattern is a regular expression (RE2 syntax)"));
    m_matchCase->setToolTip(tr("Upper and lower case letters differ"));
    m_onlyMatches->setToolTip(tr("List only the events that match, under the filter"));
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(tr("Close the find bar (Escape)"));
    // Room for "1,234,567 of 1,234,567" without the bar changing its layout.
    m_countWidth = m_count->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 20;
    m_count->setWordWrap(false);
    for (QPushButton* button : {m_previous, m_next}) {
        // In a dialog, Enter would otherwise press an auto-default button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(2);
    m_firstRow = new QHBoxLayout;
    m_secondRow = new QHBoxLayout;
    for (QHBoxLayout* row : {m_firstRow, m_secondRow}) {
        row->setSpacing(6);
        rows->addLayout(row);
    }
    // Both rows have to exist by now, since Arrange empties and fills them.
    Arrange(false);

    connect(m_field, &QLineEdit::textChanged, this, &CFindBar::PatternChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, &CFindBar::PatternChanged);
    connect(m_regex, &QCheckBox::toggled, this, &CFindBar::PatternChanged);
    connect(m_next, &QPushButton::clicked, this, &CFindBar::NextRequested);
    connect(m_previous, &QPushButton::clicked, this, &CFindBar::PreviousRequested);
    connect(m_onlyMatches, &QCheckBox::toggled, this, &CFindBar::OnlyMatchesToggled);
    connect(m_close, &QToolButton::clicked, this, &CFindBar::Close);
    // Hidden explicitly, so the first Open sees a closed bar and announces the pattern.
    hide();
}

void CFindBar::Arrange(bool twoRows) {
    m_twoRows = twoRows;
    for (QHBoxLayout* row : {m_firstRow, m_secondRow}) {
        // Takes out only the layout items. The widgets are children of the bar and live on, to be
        // added again below.
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item;
        }
    }
    m_firstRow->addWidget(m_close);
    m_firstRow->addWidget(m_field, 1);
    m_firstRow->addWidget(m_previous);
    m_firstRow->addWidget(m_next);
    // Narrow, the toggles and the count go below the field, and the count
    // takes what room is left there (its tooltip has a count it cuts).
    QHBoxLayout* toggles = twoRows ? m_secondRow : m_firstRow;
    toggles->addWidget(m_matchCase);
    toggles->addWidget(m_regex);
    toggles->addWidget(m_onlyMatches);
    toggles->addWidget(m_count, twoRows ? 1 : 0);
    m_count->setMinimumWidth(twoRows ? 0 : m_countWidth);
    // Ignored lets the layout make the label narrower than its text, which together with the
    // minimum of 0 keeps a long count from widening the bar.
    m_count->setSizePolicy(twoRows ? QSizePolicy::Ignored : QSizePolicy::Preferred,
                           QSizePolicy::Preferred);
}

int CFindBar::OneRowWidth() const {
    // As the row's layout adds its parts up.
    const QWidget* const parts[] = {m_close,     m_field, m_previous,   m_next,
                                    m_matchCase, m_regex, m_onlyMatches};
    // Starts with the width reserved for the count, not that of its present text, so a changing
    // count cannot switch the layout.
    int width = m_countWidth;
    for (const QWidget* part : parts) {
        // The larger of the two, as a set minimum such as the field's 140 may exceed the widget's
        // own hint.
        width += std::max(part->minimumSizeHint().width(), part->minimumWidth());
    }
    const QMargins margins = layout()->contentsMargins();
    // The seven parts and the count make eight widgets with seven gaps, so the number of parts is
    // the number of gaps: 7 * 6 = 42 pixels.
    return width + m_firstRow->spacing() * static_cast<int>(std::size(parts)) + margins.left() +
           margins.right();
}

void CFindBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rearranges only when the answer changes. OneRowWidth adds up the same parts in either
    // arrangement, so the bar does not flip to and fro at one width.
    if (const bool narrow = width() < OneRowWidth(); narrow != m_twoRows) {
        Arrange(narrow);
    }
}

void CFindBar::Open() {
    // Asked before show, which would change the answer.
    const bool wasHidden = isHidden();
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    // A bar opened again still holds its old pattern, so the receiver is told to search for it. If
    // it was already open, only the focus and the selection change.
    if (wasHidden) {
        Q_EMIT PatternChanged();
    }
}

void CFindBar::Close() {
    // Closing twice emits Closed only once.
    if (isHidden()) {
        return;
    }
    hide();
    Q_EMIT Closed();
}

QString CFindBar::Pattern() const {
    return m_field->text();
}

bool CFindBar::MatchCase() const {
    return m_matchCase->isChecked();
}

bool CFindBar::Regex() const {
    return m_regex->isChecked();
}

bool CFindBar::OnlyMatches() const {
    return m_onlyMatches->isChecked();
}

void CFindBar::SetMatchCase(bool on) {
    // Emits PatternChanged through toggled, but only if the state really changes.
    m_matchCase->setChecked(on);
}

void CFindBar::SetRegex(bool on) {
    m_regex->setChecked(on);
}

void CFindBar::ShowCount(const QString& text) {
    m_count->setText(text);
    m_count->setToolTip(text);
}

void CFindBar::ShowInvalid(const QString& reason) {
    m_invalid = !reason.isEmpty();
    if (m_invalid) {
        // Starts from the kept palette, not the field's present one. Background and text are set
        // together, so that the light text of a dark theme does not land on the light mark.
        QPalette marked = m_fieldPalette;
        marked.setColor(QPalette::Base, QColor(0xF4, 0xC7, 0xC3));
        marked.setColor(QPalette::Text, QColor(0x1A, 0x1A, 0x1A));
        m_field->setPalette(marked);
        m_field->setToolTip(reason);
        m_count->setText(reason);
    } else {
        // The count label keeps the reason until the next ShowCount writes over it.
        m_field->setPalette(m_fieldPalette);
        m_field->setToolTip({});
    }
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return is the key of the main block, Enter that of the number pad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                Q_EMIT PreviousRequested();
            } else {
                Q_EMIT NextRequested();
            }
            // Ends the event here, so that neither the field nor the bar's keyPressEvent handles
            // it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CFindBar::keyPressEvent(QKeyEvent* event) {
    // Keys the bar's controls leave unused come here before the window.
    if (event->key() == Qt::Key_Escape) {
        Close();
        // An accepted key does not travel on to the parent widget.
        event->accept();
        return;
    }
    // Enter on another control of the bar, such as a check box, is used up without any action, so
    // that the window does not get it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
