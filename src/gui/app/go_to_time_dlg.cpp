/*
 * Builds the dialog and, on OK, turns the typed text into microseconds. The button box's accepted
 * signal runs the overridden accept(), which parses the field first and closes the dialog only if
 * that succeeds. Time() therefore stays empty until a text has been taken, and after Cancel on a
 * fresh dialog.
 */
#include "gui/app/go_to_time_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/events/station_time.h"
#include "gui/kit/ui_seams.h"

CGoToTimeDlg::CGoToTimeDlg(const QString& proposed, const CStationTime& newest, QWidget* parent)
    : QDialog(parent),
      m_field(new QLineEdit(proposed, this)),
      m_error(new QLabel(this)),
      m_newest(newest) {
    setObjectName(QStringLiteral("goToTime"));
    setWindowTitle(tr("7316 - RZ5 Ethernet CPU - Go to Time"));
    m_field->setObjectName(QStringLiteral("goToTimeText"));
    m_error->setObjectName(QStringLiteral("goToTimeError"));
    m_field->selectAll();
    auto* prompt =
        new QLabel(tr("&Station time (YYYY/MM/DD HH:MM:SS, parts of it, or -10min back from the "
                      "newest event):"),
                   this);
    prompt->setWordWrap(true);
    // The "&S" in the prompt now gives the field Alt+S as its key.
    prompt->setBuddy(m_field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_field);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGoToTimeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGoToTimeDlg::reject);
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    WidenForCaption(*this);
}

void CGoToTimeDlg::accept() {
    const QByteArray text = m_field->text().trimmed().toUtf8();
    // The view points into the bytes of text, so that array must be a named local that outlives
    // the parse.
    const std::optional<CTimeBound> bound = ParseTimeBound(
        std::string_view(text.constData(), static_cast<size_t>(text.size())), EBoundSide::kFrom);
    if (!bound) {
        m_error->setText(tr("\"%1\" is not a time.").arg(m_field->text()));
        m_field->setFocus();
        m_field->selectAll();
        return;
    }
    // Set before QDialog::accept(), because whoever handles accepted() may read Time() at once.
    m_time = MicrosecondsOf(bound->Resolve(m_newest));
    QDialog::accept();
}
