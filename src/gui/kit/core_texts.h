#pragma once
// The texts the core hands the desktop program in English, shown in the
// program's language: the steps of a load, the lines of a failure's
// message, the info list's labels, the details' labels. The core keeps its
// words (the command-line tool and the exports speak them); the window
// translates what it knows of them, line by line or label by label, and
// shows the rest (paths, addresses, numbers, what a station replied) as
// it is. In English every text comes back unchanged.
#include <QString>
#include <string>

// A step of a load ("login on RZ5 cpu").
QString LoadStepText(const std::string& cp1252Step);
// A message or a caption of a failure, each of its lines that is one of the
// core's own in the program's language.
QString MessageText(const std::string& cp1252Message);
// One line of the info list: its label in the program's language.
QString InfoLineText(const std::string& cp1252Line);
// A label of the details pane ("Time stamp").
QString DetailLabelText(const std::string& cp1252Label);
