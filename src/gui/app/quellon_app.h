#pragma once
// The application: shows the main window and runs until it ends; the program
// ends with it.
#include <QApplication>
#include <QStringList>
#include <memory>
#include <string>

#include "core/session/file_layout.h"
#include "gui/kit/program_language.h"

class QDialog;

// Set in the environment, the program loads the file named on the command
// line and ends as the Exit button ends it (the settings saved), with its
// messages on standard error instead of in message boxes: the check that an
// installed program starts, finds its files and fills its list.
inline constexpr const char* kQuitAfterLoadVariable = "QUELLON_QUIT_AFTER_LOAD";

// The translators of the language the user chose in Options (the layout's
// settings file keeps it); English where none was chosen, whatever the
// system's locale says.
std::unique_ptr<CLanguageTranslators> StartLanguage(const CFileLayout& layout);

class CQuellonApp final : public QApplication {
    Q_OBJECT
  public:
    CQuellonApp(int& argc, char** argv);

    // Runs the main window; false, since nothing runs after it.
    bool InitInstance();
    // 0; with QUELLON_QUIT_AFTER_LOAD, 1 when the list stayed empty or a
    // message was shown.
    int ExitStatus() const { return m_exitStatus; }

    // Shows the window as a window of its own (not modal) and returns once it
    // has ended, by whichever way the user ended it.
    static void RunUntilEnded(QDialog& window);

    // The program's arguments after its name, joined with single blanks: the
    // whole argument text, as one path.
    static std::string CommandLineText(const QStringList& arguments);

  private:
    int m_exitStatus = 0;
};
