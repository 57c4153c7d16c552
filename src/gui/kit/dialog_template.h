#pragma once
// Dialog layouts as data: each dialog is a table of controls (id, kind,
// text, position and size in dialog units), built by one builder. Dialog
// units follow the dialog font: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height.
// Every control's object name is its id, so tests and scripts find it.
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <span>

class QWidget;

// The id of controls that nothing refers to (labels, frames, lines).
inline constexpr int kNoId = -1;

enum class EControlKind {
    kPushButton,
    kDefPushButton,
    kListBox,
    kEtchedLine,
    kGroupBox,
    kCheckBox,
    kRadioButton,
    kDropDownCombo,  // h: height of the dropped list
    kEdit,
    kStatic,
    kIcon,
    kProgressBar,
    kCustom,  // made by the dialog's own factory (the event list)
};

enum EControlStyle : unsigned {
    kStyleNone = 0,
    kStyleRightAligned = 1u << 0,
    kStyleDisabled = 1u << 1,
    kStylePassword = 1u << 2,
    kStyleHidden = 1u << 3,
    kStyleCentered = 1u << 4,
    // A value the program sets, not a text: shown as it is, in every language.
    kStyleUntranslated = 1u << 5,
};

struct CDialogControl {
    int id;
    EControlKind kind;
    // In English, the source text of its translation (UTF-8, as Qt's
    // translations take it; QT_TRANSLATE_NOOP with the template's context
    // marks it for lupdate); null for none.
    const char* text;
    int x, y, w, h;  // dialog units
    unsigned style = kStyleNone;
};

struct CDialogTemplate {
    int width, height;  // client area, dialog units
    std::span<const CDialogControl> controls;
    // The translation context of the controls' texts.
    const char* textContext;
};

// The dialog font: the platform's default user-interface font at 8 points
// (the Windows dialog font of the layouts does not exist everywhere).
QFont DialogFont();

class CDialogUnits {
  public:
    explicit CDialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    // Edges are converted, not sizes, so controls that meet in dialog units
    // meet in pixels too.
    QRect ToPixels(int x, int y, int w, int h) const;
    QSize Size(int w, int h) const { return {X(w), Y(h)}; }

    double BaseX() const { return m_baseX; }
    double BaseY() const { return m_baseY; }

  private:
    double m_baseX;  // average character width
    double m_baseY;  // character height
};

// Fixes the dialog at the template's size, and wider where its caption
// (set before) needs more to stand whole on the title bar: the controls then
// stand in the middle, as the template lays them out.
void FixTemplateSize(QWidget& dialog, const CDialogTemplate& layout, const CDialogUnits& units);

using CCustomControlFactory = std::function<QWidget*(const CDialogControl&, QWidget* parent)>;

// The controls of one built dialog by id.
class CDialogControls {
  public:
    void Add(int id, QWidget* widget) { m_byId[id] = widget; }
    QWidget* Find(int id) const;
    template <class T>
    T* Get(int id) const {
        return qobject_cast<T*>(Find(id));
    }

  private:
    std::map<int, QWidget*> m_byId;
};

// Creates the template's controls as children of the parent, each with its
// text in the program's language, in table order
// (which is also the tab order and the stacking order: a group box comes
// before the controls it frames). A text or a group box whose text has an
// Alt letter ("&User") labels the next control that takes the focus: the
// letter moves the focus there.
//
// A text that does not fit its control (a longer translation, a wider font
// than the layout was made for) widens the control to the right, as far as
// the room beside it goes: up to the next control on its line, its frame's
// edge and the dialog's. A text that fits leaves the layout as it is.
CDialogControls BuildDialogControls(QWidget* parent, const CDialogTemplate& dialog,
                                    const CDialogUnits& units,
                                    const CCustomControlFactory& custom = {});

// The width a button's, check box's, radio button's, text's or frame's
// text needs in the control; 0 for other controls.
int TextWidthNeeded(const QWidget& control);
// Widens the control to its text's width, its right edge at most at
// rightEdge (in its parent's pixels); never narrows it.
void WidenToText(QWidget& control, int rightEdge);
