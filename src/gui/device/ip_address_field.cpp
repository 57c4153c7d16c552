/*
 * Joins four line edits into one IPv4 entry field. A key press reaches eventFilter before the
 * octet that has the focus; what the filter does not consume goes on to the line edit and its
 * validator, and an accepted edit comes back through textEdited, where a full octet passes the
 * focus on. SetText and a paste both rely on ParseAddress, so one rule decides what counts as a
 * whole address. The constructor fills m_octets, and the other methods find the octets there by
 * index, from left to right.
 */
#include "gui/device/ip_address_field.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QValidator>

namespace {

constexpr int kMaxOctet = 255;
constexpr int kOctetDigits = 3;

// Blank, or one to three digits of at most 255: a keystroke or paste that
// would make anything else is refused.
class COctetValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    // Intermediate is not used: even an unfinished octet such as "2" is Acceptable, so a keystroke
    // is either taken or refused at once.
    State validate(QString& input, int&) const override {
        if (input.isEmpty()) {
            return Acceptable;
        }
        if (input.size() > kOctetDigits) {
            return Invalid;
        }
        for (const QChar c : input) {
            // A plain range test keeps to the ASCII digits; QChar::isDigit would let in the digits
            // of other scripts as well.
            if (c < u'0' || c > u'9') {
                return Invalid;
            }
        }
        // At most three digits arrive here, so toInt cannot overflow: "255" and "007" pass, "256"
        // is refused at its last digit.
        return input.toInt() <= kMaxOctet ? Acceptable : Invalid;
    }
};

// Stricter than the validator: a blank octet is no part of an address. The value is written before
// the range test, so "300" leaves 300 in it and returns false.
bool IsOctetText(const QString& text, int& value) {
    if (text.isEmpty() || text.size() > kOctetDigits) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    value = text.toInt();
    return value <= kMaxOctet;
}

}  // namespace

CIpAddressField::CIpAddressField(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    // One validator serves all four octets. setValidator does not take ownership, so the field is
    // its parent.
    auto* validator = new COctetValidator(this);
    for (int index = 0; index < kOctetCount; ++index) {
        if (index > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            dot->setBackgroundRole(QPalette::Base);
            layout->addWidget(dot);
        }
        auto* octet = new QLineEdit(this);
        octet->setObjectName(QStringLiteral("octet%1").arg(index));
        octet->setFrame(false);
        octet->setAlignment(Qt::AlignCenter);
        octet->setValidator(validator);
        octet->setMaxLength(kOctetDigits);
        // Overrides the line edit's own minimum, so that the layout can squeeze four octets into a
        // narrow field; the equal stretch shares out the width.
        octet->setMinimumWidth(1);
        // One tab stop for the whole address, as the other fields have.
        octet->setFocusPolicy(index == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        octet->installEventFilter(this);
        // textEdited reports only the user's edits. With textChanged, SetText and Clear would move
        // the focus too.
        connect(octet, &QLineEdit::textEdited, this, [this, index] { OnOctetEdited(index); });
        layout->addWidget(octet, 1);
        m_octets[static_cast<size_t>(index)] = octet;
    }
    // The order counts: a focus policy set while a proxy exists is passed on to the proxy, and
    // NoFocus would take the first octet out of the tab order.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_octets[0]);
}

// The split keeps empty parts, so "1.2.3." has four parts and fails on the blank one, while
// "1.2.3" fails on the count. After false the array may be partly filled and must not be used.
bool CIpAddressField::ParseAddress(const QString& text, std::array<int, kOctetCount>& octets) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != kOctetCount) {
        return false;
    }
    for (int index = 0; index < kOctetCount; ++index) {
        if (!IsOctetText(parts.at(index), octets[static_cast<size_t>(index)])) {
            return false;
        }
    }
    return true;
}

QString CIpAddressField::Text() const {
    QStringList parts;
    bool blank = true;
    for (const QLineEdit* octet : m_octets) {
        blank = blank && octet->text().isEmpty();
        parts << QString::number(octet->text().toInt());
    }
    return blank ? QString() : parts.join(u'.');
}

void CIpAddressField::SetText(const QString& address) {
    std::array<int, kOctetCount> octets{};
    if (!ParseAddress(address.trimmed(), octets)) {
        Clear();
        return;
    }
    for (size_t index = 0; index < m_octets.size(); ++index) {
        m_octets[index]->setText(QString::number(octets[index]));
    }
}

void CIpAddressField::Clear() {
    for (QLineEdit* octet : m_octets) {
        octet->clear();
    }
}

int CIpAddressField::IndexOf(const QObject* octet) const {
    for (int index = 0; index < kOctetCount; ++index) {
        if (m_octets[static_cast<size_t>(index)] == octet) {
            return index;
        }
    }
    return -1;
}

// The index must be 0 to 3; the callers check the edge first. Coming from the right the cursor
// goes behind the last digit, otherwise the whole octet is selected so that typing replaces it.
void CIpAddressField::MoveTo(int index, bool atEnd) {
    QLineEdit* octet = m_octets[static_cast<size_t>(index)];
    octet->setFocus(Qt::OtherFocusReason);
    if (atEnd) {
        octet->deselect();
        octet->end(false);
    } else {
        octet->selectAll();
    }
}

void CIpAddressField::OnOctetEdited(int index) {
    const QLineEdit* octet = m_octets[static_cast<size_t>(index)];
    // A full octet leaves nothing more to type in it.
    if (index + 1 < kOctetCount && octet->text().size() == kOctetDigits &&
        octet->cursorPosition() == kOctetDigits) {
        MoveTo(index + 1, false);
    }
}

bool CIpAddressField::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0 || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QLineEdit* octet = m_octets[static_cast<size_t>(index)];
    const bool first = index == 0;
    const bool last = index + 1 == kOctetCount;
    // With a selection, Backspace and the arrow keys belong to the octet, which deletes or
    // collapses it, even if the cursor is at an edge.
    const bool selection = octet->hasSelectedText();

    if (key->matches(QKeySequence::Paste)) {
        // A whole address goes over all four octets; anything else is left to
        // the octet, whose validator keeps out what is not a number.
        std::array<int, kOctetCount> octets{};
        const QString pasted = QApplication::clipboard()->text().trimmed();
        if (ParseAddress(pasted, octets)) {
            SetText(pasted);
            MoveTo(kOctetCount - 1, true);
            return true;
        }
        return false;
    }
    const QString text = key->text();
    // A separator is consumed in every case. On a blank octet it does not move on: after "192" the
    // focus is already in the next octet, and the "." the user still types must not skip it.
    if (text == QStringLiteral(".") || text == QStringLiteral(",") || text == QStringLiteral(" ")) {
        if (!last && !octet->text().isEmpty()) {
            MoveTo(index + 1, false);
        }
        return true;
    }
    switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Left:
            // Backspace at the left edge only crosses over; the digit before it goes with the next
            // press.
            if (!first && !selection && octet->cursorPosition() == 0) {
                MoveTo(index - 1, true);
                return true;
            }
            break;
        case Qt::Key_Right:
            if (!last && !selection && octet->cursorPosition() == octet->text().size()) {
                MoveTo(index + 1, false);
                // MoveTo has selected the whole octet; home(false) drops the selection and puts
                // the cursor before its first digit, where a move to the right arrives.
                m_octets[static_cast<size_t>(index) + 1]->home(false);
                return true;
            }
            break;
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}
