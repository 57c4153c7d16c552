#pragma once
// The core's texts are code page 1252 bytes and its local paths native
// UTF-8; the widgets speak QString. Every text crosses here.
#include <QString>
#include <string>
#include <string_view>

// Code page 1252 bytes to a widget text.
QString ToQString(std::string_view cp1252);
// A widget text to code page 1252 bytes (characters it lacks become '?').
std::string FromQString(const QString& text);
// A native path (UTF-8) to and from a widget or file dialog.
QString PathToQString(const std::string& nativePath);
std::string PathFromQString(const QString& path);
