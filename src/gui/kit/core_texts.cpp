/*
 * Translates English texts of the core for display, using the English wording itself as the lookup
 * key. Steps and detail labels are looked up whole, messages line by line, and info lines by their
 * leading label with the value kept. The arrays mark the texts for the translation tools; only the
 * info labels are also read at run time. A text without a translation comes back as it was, so
 * callers can pass anything through.
 */
#include "gui/kit/core_texts.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>

#include "gui/kit/qt_text.h"

namespace {

// Each context must equal the literal in the QT_TRANSLATE_NOOP entries below. The macro needs a
// literal that the extraction tool can read, so the name is written twice; if the two differ, the
// lookup fails and the text stays English.
constexpr const char* kStepContext = "LoadSteps";
constexpr const char* kMessageContext = "CoreMessages";
constexpr const char* kInfoContext = "InfoLines";
constexpr const char* kDetailContext = "CDetailsPane";

// What the core says, marked here for the translation (the core itself
// knows nothing of it).
[[maybe_unused]] constexpr const char* kLoadSteps[] = {
    QT_TRANSLATE_NOOP("LoadSteps", "open diagnosis file"),
    QT_TRANSLATE_NOOP("LoadSteps", "reading information"),
    QT_TRANSLATE_NOOP("LoadSteps", "data ready"),
    QT_TRANSLATE_NOOP("LoadSteps", "login on RZ5 cpu"),
    QT_TRANSLATE_NOOP("LoadSteps", "transfer diag information"),
    QT_TRANSLATE_NOOP("LoadSteps", "logout from cpu"),
    QT_TRANSLATE_NOOP("LoadSteps", "done"),
};
// Nothing reads this array, hence maybe_unused; it is there for the extraction tool. A lookup
// compares the whole text exactly, spaces and punctuation included, so a changed entry no longer
// matches the old wording.
[[maybe_unused]] constexpr const char* kMessageLines[] = {
    QT_TRANSLATE_NOOP("CoreMessages", "7316 - RZ5 Ethernet CPU - Error"),
    QT_TRANSLATE_NOOP("CoreMessages", "Error reading diag file."),
    QT_TRANSLATE_NOOP("CoreMessages", "No data found in event file:"),
    QT_TRANSLATE_NOOP("CoreMessages", "No data transfered from "),
    QT_TRANSLATE_NOOP("CoreMessages", "CPU login not possible."),
    QT_TRANSLATE_NOOP("CoreMessages", "Event file too large:"),
    QT_TRANSLATE_NOOP("CoreMessages", "Wrong header size."),
    QT_TRANSLATE_NOOP("CoreMessages", "Version number of event file not compatible."),
    QT_TRANSLATE_NOOP("CoreMessages", "Event file not found"),
    QT_TRANSLATE_NOOP("CoreMessages", "Transfer of the event file failed."),
    QT_TRANSLATE_NOOP("CoreMessages", "Cannot write temporary file:"),
    QT_TRANSLATE_NOOP("CoreMessages", "Error writing file:"),
    QT_TRANSLATE_NOOP("CoreMessages", "No data for export loaded"),
    QT_TRANSLATE_NOOP("CoreMessages", "The output would overwrite the event file:"),
    QT_TRANSLATE_NOOP("CoreMessages", "Settings could not be saved:"),
    QT_TRANSLATE_NOOP("CoreMessages", "Cannot read the station list:"),
};
// The info list's labels, each with what stands between it and its value;
// the lines that are labels alone ("================") need none.
constexpr auto kInfoLabels = std::to_array<const char*>({
    QT_TRANSLATE_NOOP("InfoLines", "Diagnostics File"),
    QT_TRANSLATE_NOOP("InfoLines", "read error data record nr 1"),
    QT_TRANSLATE_NOOP("InfoLines", "  File : "),
    QT_TRANSLATE_NOOP("InfoLines", "  Path : "),
    QT_TRANSLATE_NOOP("InfoLines", "  IP Adr: "),
    QT_TRANSLATE_NOOP("InfoLines", "  Version : "),
    QT_TRANSLATE_NOOP("InfoLines", "  Rollover : "),
    QT_TRANSLATE_NOOP("InfoLines", "  Events : "),
});
// Within the line of the events: "  Events : 5 / new: 2".
constexpr const char* kNewCount = QT_TRANSLATE_NOOP("InfoLines", " / new: ");
// Marked in the context that DetailLabelText uses for its lookup.
[[maybe_unused]] constexpr const char* kDetailLabels[] = {
    QT_TRANSLATE_NOOP("CDetailsPane", "Counter"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Time stamp"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Task"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Address"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Priority"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Event"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Cause"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Remedy"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Repeat"),
    QT_TRANSLATE_NOOP("CDetailsPane", "Additional info"),
};

// translate returns its source text when it finds no entry, which is what lets unknown texts
// through unchanged. It expects UTF-8, hence the conversion; the temporary bytes live until the
// call returns.
QString Translated(const char* context, const QString& text) {
    return QCoreApplication::translate(context, text.toUtf8().constData());
}

}  // namespace

QString LoadStepText(const std::string& cp1252Step) {
    return Translated(kStepContext, ToQString(cp1252Step));
}

QString MessageText(const std::string& cp1252Message) {
    // A message can mix fixed wording with values. In "Event file too large:" followed by a path
    // on the next line, the first line is translated and the path stays. Empty lines survive the
    // split and the join.
    QStringList lines = ToQString(cp1252Message).split(u'\n');
    for (QString& line : lines) {
        line = Translated(kMessageContext, line);
    }
    return lines.join(u'\n');
}

QString InfoLineText(const std::string& cp1252Line) {
    QString line = ToQString(cp1252Line);
    // No label is the beginning of another, so at most one matches and the order of the table does
    // not matter.
    for (const char* label : kInfoLabels) {
        const QString english = QString::fromUtf8(label);
        if (line.startsWith(english)) {
            QString rest = line.mid(english.size());
            // For "  Events : 5 / new: 2" the rest is "5 / new: 2"; the inner label is replaced
            // and both numbers stay. A rest without that label is left as it is.
            rest.replace(QString::fromUtf8(kNewCount),
                         QCoreApplication::translate(kInfoContext, kNewCount));
            return QCoreApplication::translate(kInfoContext, label) + rest;
        }
    }
    // Lines without a known label, such as a row of "=", are shown as they came.
    return line;
}

QString DetailLabelText(const std::string& cp1252Label) {
    return Translated(kDetailContext, ToQString(cp1252Label));
}
