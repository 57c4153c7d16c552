/*
 * Turns a table of controls in dialog units into Qt widgets at fixed pixel positions. CDialogUnits
 * derives the pixel scale from the font, so the font must be set before the units are made.
 * BuildDialogControls creates and places the widgets in table order, joins labels to the controls
 * that follow them, and then widens those whose text does not fit into the free room beside them.
 * FixTemplateSize comes last: it sets the window's size and may shift the finished controls. The
 * parent widget owns the controls.
 */
#include "gui/kit/dialog_template.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/kit/program_icon.h"
#include "gui/kit/ui_seams.h"

namespace {

constexpr int kDialogFontPoints = 8;

QString TextOf(const CDialogControl& control, const char* context) {
    if (control.text == nullptr) {
        return {};
    }
    // Marked texts bypass the translation and appear as they stand in the table.
    if ((control.style & kStyleUntranslated) != 0) {
        return QString::fromUtf8(control.text);
    }
    return QCoreApplication::translate(context, control.text);
}

// A group box as the layouts expect it: an etched frame whose top edge runs
// through the middle of the title, framing the controls that lie on it (its
// siblings, not its children). A title with an Alt letter labels the
// control that follows it.
class CGroupFrame final : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

    void SetBuddy(QWidget* buddy) { m_buddy = buddy; }

  protected:
    // Without a buddy the event goes to QGroupBox as usual.
    bool event(QEvent* event) override {
        // Its title's letter, which QGroupBox hands to its children only.
        if (event->type() == QEvent::Shortcut && m_buddy != nullptr) {
            m_buddy->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QGroupBox::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const int top = metrics.height() / 2;
        // Two pixels are left free because drawRect paints one pixel beyond the given width and
        // the light copy is shifted by one more. At a width of 100 the dark frame covers columns 0
        // to 98 and the light one 1 to 99.
        const QRect frame = rect().adjusted(0, top, -2, -2);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
        if (title().isEmpty()) {
            return;
        }
        const int inset = metrics.averageCharWidth() + 2;
        const QRect text(inset, 0, metrics.size(Qt::TextShowMnemonic, title()).width() + 4,
                         metrics.height());
        // Painted over the top edge to leave a gap in the frame for the title, so it must come
        // after both rectangles and before the text.
        painter.fillRect(text, palette().color(QPalette::Window));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                         title());
    }

  private:
    // Becomes null when the buddy is destroyed, so a late shortcut does not reach a deleted
    // widget.
    QPointer<QWidget> m_buddy;
};

bool HasAltLetter(const QString& text) {
    return !QKeySequence::mnemonic(text).isEmpty();
}

// The control itself where it takes the focus, else the first of its parts
// that does (the first octet of an address field).
QWidget* FocusTarget(QWidget* control) {
    // StrongFocus includes the TabFocus bit, ClickFocus does not. In an address field the frame
    // itself has NoFocus, and its first octet is the part that passes.
    if ((control->focusPolicy() & Qt::TabFocus) != 0) {
        return control;
    }
    for (QWidget* part : control->findChildren<QWidget*>()) {
        if ((part->focusPolicy() & Qt::TabFocus) != 0) {
            return part;
        }
    }
    // Frames, plain labels and the like give null, which leaves a waiting label waiting for a
    // later control.
    return nullptr;
}

// As the Windows dialog manager does: the Alt letter of a text or a group
// box's title moves the focus to the control that follows it in the table.
void SetLabelBuddy(QWidget* label, QWidget* buddy) {
    // The group frame is found by dynamic_cast because it has no Q_OBJECT macro, and qobject_cast
    // needs one.
    if (auto* text = qobject_cast<QLabel*>(label)) {
        text->setBuddy(buddy);
    } else if (auto* frame = dynamic_cast<CGroupFrame*>(label)) {
        frame->SetBuddy(buddy);
    }
}

QWidget* CreateCombo(const CDialogControl& control, QWidget* parent, const CDialogUnits& units) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // Typed text stays in the edit line and is not added to the list on Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    // The template's height is the height of the dropped list.
    const int itemHeight = std::max(1, combo->fontMetrics().height() + 2);
    // The closed box is part of the template's height. With 100 pixels in all, a box of 22 and
    // rows of 18, 78 / 18 gives 4 visible rows; a height too small for one row still gives 1.
    const int listHeight = units.Y(control.h) - combo->sizeHint().height();
    combo->setMaxVisibleItems(std::max(1, listHeight / itemHeight));
    return combo;
}

QWidget* CreateEdit(const CDialogControl& control, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    if ((control.style & kStyleRightAligned) != 0) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if ((control.style & kStylePassword) != 0) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QWidget* CreateStatic(const CDialogControl& control, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Otherwise QLabel would guess the format and could take a text with angle brackets for
    // markup.
    label->setTextFormat(Qt::PlainText);
    const Qt::Alignment horizontal =
        (control.style & kStyleCentered) != 0 ? Qt::AlignHCenter : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QWidget* CreateControl(const CDialogControl& control, const QString& text, QWidget* parent,
                       const CDialogUnits& units, const CCustomControlFactory& custom) {
    switch (control.kind) {
        case EControlKind::kPushButton:
            return new QPushButton(text, parent);
        case EControlKind::kDefPushButton: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(true);
            return button;
        }
        case EControlKind::kListBox:
            return new QListWidget(parent);
        case EControlKind::kEtchedLine: {
            auto* line = new QFrame(parent);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
        case EControlKind::kGroupBox:
            return new CGroupFrame(text, parent);
        case EControlKind::kCheckBox:
            return new QCheckBox(text, parent);
        case EControlKind::kRadioButton:
            return new QRadioButton(text, parent);
        case EControlKind::kDropDownCombo:
            return CreateCombo(control, parent, units);
        case EControlKind::kEdit:
            return CreateEdit(control, text, parent);
        case EControlKind::kStatic:
            return CreateStatic(control, text, parent);
        case EControlKind::kIcon: {
            auto* label = new QLabel(parent);
            label->setPixmap(ProgramIcon().pixmap(units.Size(control.w, control.h)));
            return label;
        }
        case EControlKind::kProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            return bar;
        }
        case EControlKind::kCustom:
            // Without a factory an empty widget keeps the place, so the control still has its
            // geometry and its id.
            return custom ? custom(control, parent) : new QWidget(parent);
    }
    // Reached only for a kind that the switch does not name.
    return new QWidget(parent);
}

// The template's rectangle holds except for two kinds: a combo box takes its closed height, as its
// template height covers the dropped list, and a sunken line needs at least two rows for its dark
// and its light edge.
QRect GeometryOf(const CDialogControl& control, QWidget* widget, const CDialogUnits& units) {
    QRect rect = units.ToPixels(control.x, control.y, control.w, control.h);
    switch (control.kind) {
        case EControlKind::kDropDownCombo:
            rect.setHeight(widget->sizeHint().height());
            break;
        case EControlKind::kEtchedLine:
            rect.setHeight(std::max(rect.height(), 2));
            break;
        default:
            break;
    }
    return rect;
}

// Room kept between a widened control and what stands beside it, in pixels.
constexpr int kWidenGap = 2;

bool Overlaps(int top1, int bottom1, int top2, int bottom2) {
    // Strict comparisons: 10 to 20 and 20 to 30 do not overlap, so controls that merely touch are
    // not taken to be on one line.
    return top1 < bottom2 && top2 < bottom1;
}

// How far right the control may grow: the next control on its line, the
// frame it stands in, the dialog's edge.
int RoomEdge(const QWidget& control, const std::vector<QWidget*>& others, int dialogWidth) {
    const QRect rect = control.geometry();
    int edge = dialogWidth - kWidenGap;
    for (const QWidget* other : others) {
        // isHidden and not a test of isVisible: before the dialog is shown no control is visible,
        // but only those hidden on purpose should give up their room.
        if (other == &control || other->isHidden()) {
            continue;
        }
        const QRect at = other->geometry();
        // The enclosing frame limits from the inside, one average letter before its right border.
        // It must be tested first, for it overlaps the control's rows too. A frame that does not
        // contain the control counts as a neighbour.
        if (qobject_cast<const QGroupBox*>(other) != nullptr && at.contains(rect)) {
            edge = std::min(edge, at.right() - other->fontMetrics().averageCharWidth());
        } else if (Overlaps(rect.top(), rect.bottom(), at.top(), at.bottom()) &&
                   at.left() > rect.left()) {
            edge = std::min(edge, at.left() - kWidenGap);
        }
    }
    return edge;
}

}  // namespace

// The width in pixels that the control's own text takes, with the "&" of an Alt letter not
// counted. Controls without such a text, edits and lists among them, give 0 and are therefore not
// widened.
int TextWidthNeeded(const QWidget& control) {
    const QStyle* style = control.style();
    const QFontMetrics metrics = control.fontMetrics();
    const auto textWidth = [&metrics](const QString& text) {
        return metrics.size(Qt::TextShowMnemonic, text).width();
    };
    // A check box or radio button needs what Qt measures for it.
    if (qobject_cast<const QCheckBox*>(&control) != nullptr ||
        qobject_cast<const QRadioButton*>(&control) != nullptr) {
        return control.sizeHint().width();
    }
    // A button its text, its margin and its frame (Qt's own measure also
    // makes every button a least width, which a layout's button may lack).
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return textWidth(button->text()) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &control) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // A wrapping label can use further lines, so it asks for no width.
        return label->text().isEmpty() || label->wordWrap() ? 0 : textWidth(label->text());
    }
    // With a title of 50 pixels and letters of 6 on average this gives 50 + 2 * 8 + 4 = 70.
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        // As the frame draws its title: inset, and room on both sides.
        return frame->title().isEmpty()
                   ? 0
                   : textWidth(frame->title()) + 2 * (metrics.averageCharWidth() + 2) + 4;
    }
    return 0;
}

// Only grows, and keeps position and height. The right edge is the last pixel the control may
// cover, hence the + 1: from x = 10 to an edge of 59 there are 50 pixels. Where the room is too
// small, the text gets what there is.
void WidenToText(QWidget& control, int rightEdge) {
    const int needed = std::min(TextWidthNeeded(control), rightEdge - control.x() + 1);
    if (needed > control.width()) {
        control.resize(needed, control.height());
    }
}

QFont DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(kDialogFontPoints);
    return font;
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The average width of the Latin letters, as dialog base units are measured.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Kept as a fraction; rounding here would add up to a visible error over a wide dialog.
    m_baseX = metrics.horizontalAdvance(letters) / static_cast<double>(letters.size());
    m_baseY = std::ceil(metrics.height());
}

int CDialogUnits::X(int units) const {
    // A horizontal unit is a quarter of the average letter width: at 6.5 pixels, 50 units are
    // 81.25 and give 81.
    return static_cast<int>(std::lround(units * m_baseX / 4.0));
}

int CDialogUnits::Y(int units) const {
    // A vertical unit is an eighth of the font height: at 13 pixels, 14 units are 22.75 and give
    // 23.
    return static_cast<int>(std::lround(units * m_baseY / 8.0));
}

QRect CDialogUnits::ToPixels(int x, int y, int w, int h) const {
    // The edges are rounded, not the sizes, so that controls adjoining in the template adjoin on
    // screen. At 6.5 pixels per letter, x = 1 and w = 1 run from pixel 2 to 3, where a neighbour
    // at x = 2 begins; X(w) alone would give a width of 2 and overlap it.
    const int left = X(x);
    const int top = Y(y);
    return {left, top, X(x + w) - left, Y(y + h) - top};
}

void FixTemplateSize(QWidget& dialog, const CDialogTemplate& layout, const CDialogUnits& units) {
    QSize size = units.Size(layout.width, layout.height);
    // If the caption needs more than the template's width, the window grows and the controls move
    // right by half the difference to stay centred. For 300 and a needed 341 the window becomes
    // 341 wide and the controls move by 20. A second call would move them again.
    const int wider = CaptionWidthOnScreen(dialog) - size.width();
    if (wider > 0) {
        for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A child that is a window has its position on the screen, not in the dialog, and must
            // stay where it is.
            if (!control->isWindow()) {
                control->move(control->pos() + QPoint(wider / 2, 0));
            }
        }
        size.rwidth() += wider;
    }
    dialog.setFixedSize(size);
}

// Gives null for an id that no control of the table has.
QWidget* CDialogControls::Find(int id) const {
    const auto it = m_byId.find(id);
    return it != m_byId.end() ? it->second : nullptr;
}

CDialogControls BuildDialogControls(QWidget* parent, const CDialogTemplate& dialog,
                                    const CDialogUnits& units,
                                    const CCustomControlFactory& custom) {
    CDialogControls controls;
    std::vector<QWidget*> built;
    // A label with an Alt letter, waiting for the control it labels.
    QWidget* label = nullptr;
    for (const CDialogControl& control : dialog.controls) {
        const QString text = TextOf(control, dialog.textContext);
        QWidget* widget = CreateControl(control, text, parent, units, custom);
        if (label != nullptr) {
            // A label keeps waiting past controls that take no focus, and is used up by the first
            // that does. A later label with an Alt letter replaces one still waiting.
            if (QWidget* buddy = FocusTarget(widget)) {
                SetLabelBuddy(label, buddy);
                label = nullptr;
            }
        }
        if ((control.kind == EControlKind::kStatic || control.kind == EControlKind::kGroupBox) &&
            HasAltLetter(text)) {
            label = widget;
        }
        if (control.id != kNoId) {
            // The id as object name lets a control also be found through Qt's own lookup by name.
            widget->setObjectName(QString::number(control.id));
            controls.Add(control.id, widget);
        }
        widget->setGeometry(GeometryOf(control, widget, units));
        if ((control.style & kStyleDisabled) != 0) {
            widget->setEnabled(false);
        }
        if ((control.style & kStyleHidden) != 0) {
            widget->hide();
        }
        built.push_back(widget);
    }
    const int dialogWidth = units.X(dialog.width);
    // A second pass, because RoomEdge needs the final place of the neighbours on both sides.
    // Controls widened earlier in this loop count with their new size.
    for (QWidget* widget : built) {
        if (TextWidthNeeded(*widget) > widget->width()) {
            WidenToText(*widget, RoomEdge(*widget, built, dialogWidth));
        }
    }
    return controls;
}
