#pragma once
// The application: shows the main window and runs until it ends; the program
// ends with it.
#include <QApplication>
#include <QStringList>
#include <string>

class QDialog;

class CQuellonApp final : public QApplication {
    Q_OBJECT
  public:
    CQuellonApp(int& argc, char** argv);

    // Runs the main window; false, since nothing runs after it.
    bool InitInstance();

    // Shows the window as a window of its own (not modal) and returns once it
    // has ended, by whichever way the user ended it.
    static void RunUntilEnded(QDialog& window);

    // The program's arguments after its name, joined with single blanks: the
    // whole argument text, as one path.
    static std::string CommandLineText(const QStringList& arguments);
};
