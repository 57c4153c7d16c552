#pragma once
// The application: runs the main window as a modal dialog; the program ends
// when the window does.
#include <QApplication>
#include <QStringList>
#include <string>

class CQuellonApp final : public QApplication {
    Q_OBJECT
  public:
    CQuellonApp(int& argc, char** argv);

    // Runs the main window; false, since nothing runs after it.
    bool InitInstance();

    // The program's arguments after its name, joined with single blanks: the
    // whole argument text, as one path.
    static std::string CommandLineText(const QStringList& arguments);
};
