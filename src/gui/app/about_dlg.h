#pragma once
// The About box: the tool's name and version.
#include <QDialog>

inline constexpr const char* kAboutCaption =
    QT_TRANSLATE_NOOP("CAboutDlg", "About 7316 - RZ5 Ethernet CPU - Orvanel");

class CAboutDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
