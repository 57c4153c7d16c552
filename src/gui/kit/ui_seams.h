#pragma once
// The main window's seams to the user's desktop: choosing files, showing a
// message, showing help. Production uses Qt's dialogs and message boxes;
// tests put their own in, so nothing blocks and every message is seen.
#include <QSize>
#include <QString>
#include <optional>
#include <string>

#include "core/config/search_path.h"
#include "core/text/status.h"

class QWidget;

// What a file dialog is asked for. Filters are pairs of description and
// pattern separated by "|", ending with "||".
struct CFileDialogRequest {
    std::string filter;            // code page 1252
    std::string defaultExtension;  // with its dot: ".bin"
    std::string proposedName;      // native; empty: none
};

class IFileChooser {
  public:
    virtual ~IFileChooser() = default;
    // The chosen existing file, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(QWidget* parent,
                                                      const CFileDialogRequest& request) = 0;
    // The chosen target (an existing one already confirmed for overwriting).
    virtual std::optional<std::string> ChooseSaveFile(QWidget* parent,
                                                      const CFileDialogRequest& request) = 0;
};

class IMessageSink {
  public:
    virtual ~IMessageSink() = default;
    // Shows the failure's message, and its diagnosis where it has one, and
    // returns once the user has confirmed it.
    virtual void ShowMessage(QWidget* parent, const CStatus& failure) = 0;
};

class IHelpViewer {
  public:
    virtual ~IHelpViewer() = default;
    // The help files are looked for along the search path.
    virtual void ShowHelp(QWidget* parent, const CSearchPath& help) = 0;
};

// Qt's file dialogs, with the filters turned into Qt's form.
class CQtFileChooser final : public IFileChooser {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget* parent,
                                              const CFileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(QWidget* parent,
                                              const CFileDialogRequest& request) override;
};

// A modal message box with the error icon and an OK button, wide enough
// that the window manager shows its caption whole. The message stands as
// the system words it; the diagnosis (why a file could not be written, what
// the station replied) is the box's details, one click away.
class CQtMessageSink final : public IMessageSink {
  public:
    void ShowMessage(QWidget* parent, const CStatus& failure) override;
};

// The width a window needs for its caption to stand whole on the title bar:
// the text in a title bar's font, with room for the window icon and the
// title bar's buttons.
int CaptionWidth(const QString& caption);
// The width the window's caption needs, never more than its screen's.
int CaptionWidthOnScreen(const QWidget& window);
// A dialog laid out by Qt's layouts made at least that wide. Where its
// layout sets its size from its controls alone (Qt's own dialogs), the
// control given, which spans the dialog, is widened instead.
void WidenForCaption(QWidget& dialog, QWidget* control = nullptr);

// The size a file dialog opens with: room for the names, and the size, type
// and date columns beside them; never more than the screen it opens on.
QSize FileDialogSize(const QWidget* parent);

// "Desc|pattern|Desc|pattern||" as Qt's "Desc (pattern);;Desc (pattern)". On
// this platform "*.*" would miss files without an extension: it becomes "*".
QString QtFileFilter(const std::string& filter);
