#pragma once
// The program's icon: the drawing the desktop shows for the installed
// program (packaging/icons), built into the program at every size it comes
// in, so the window shows the same icon portable or installed and without
// any image plug-in.
#include <QIcon>

QIcon ProgramIcon();
