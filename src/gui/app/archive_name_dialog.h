#pragma once
// The dialog that asks for an archive by its name: an SQLite file or a
// postgresql:// address (the watch's archive, the plant overview's). A name
// that cannot be kept (a password in the address, an engine this build
// lacks) is refused with its message.
#include <QString>
#include <optional>
#include <string>

class QWidget;
class IMessageSink;

// The name typed (trimmed; empty: none), or nothing when the user cancelled
// or the name was refused.
std::optional<std::string> AskArchiveName(QWidget* parent, const QString& objectName,
                                          const QString& caption, const QString& label,
                                          const std::string& current, IMessageSink& messages);
