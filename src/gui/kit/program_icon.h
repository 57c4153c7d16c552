#pragma once
// The program's icon: a station's event list, drawn at the sizes asked for.
#include <QIcon>

QIcon ProgramIcon();
