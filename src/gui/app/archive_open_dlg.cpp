/*
 * Lets the user name an archive and tick stations in it. ListStations starts a read on a
 * background thread, a timer polls it through OnListed, and the outcome fills m_stations and the
 * tree or goes to the status line. A failure that calls for a password asks for one, keeps it in
 * the session's map and starts the read again. UpdateOpenButton runs after edits, ticks and
 * listings, so accept closes the dialog only with stations of the archive named at that moment.
 */
#include "gui/app/archive_open_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/archive/archive_open.h"
#include "core/text/time_text.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"

namespace {

constexpr int kPollMs = 50;
constexpr const char* kArchiveFilter =
    "Archive (*.db *.sqlite *.sqlite3)|*.db;*.sqlite;*.sqlite3|All Files (*.*)|*.*||";

// The columns of the tree; the order must match the header labels set in the constructor. The tick
// box of a row sits in kStationName.
enum EStationColumn {
    kStationName,
    kStationAddress,
    kStationEvents,
    kStationGaps,
    kStationLastAdd
};

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The stations of the archive, read with the password given (empty: libpq's own).
CResult<std::vector<CStationRecord>> ReadStations(const std::string& name,
                                                  const std::string& password) {
    CResult<std::unique_ptr<CEventArchive>> opened =
        OpenEventArchive(name, EArchiveAccess::kRead, password);
    if (!opened) {
        return opened.Status();
    }
    return opened.Value()->Stations();
}

}  // namespace

// The text comes back untrimmed, since blanks may belong to a password. OK on an empty field gives
// an empty string, not nullopt, and OnListed then tries again as if none was given.
std::optional<std::string> AskArchivePassword(QWidget* parent, const QString& archive,
                                              const QString& reason) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("archivePassword"));
    dialog.setWindowTitle(QObject::tr("7316 - RZ5 Ethernet CPU - Archive Password"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    // Both texts go in with one arg call, so a "%2" that happens to stand in the reason is left as
    // it is and not replaced by the archive.
    dialog.setLabelText(QObject::tr("%1\n\nThe &password for %2 (kept for this session only):")
                            .arg(reason, archive));
    WidenForCaption(dialog, dialog.findChild<QLabel*>());
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue().toStdString();
}

CArchiveOpenDlg::CArchiveOpenDlg(const std::string& name, const std::vector<std::string>& recent,
                                 IFileChooser& files, CPasswordAsker askPassword,
                                 CSessionPasswords& passwords, QWidget* parent)
    : QDialog(parent),
      m_files(files),
      m_askPassword(std::move(askPassword)),
      m_passwords(passwords),
      m_name(new QComboBox(this)),
      m_status(new QLabel(this)),
      m_all(new QCheckBox(tr("&All stations"), this)),
      m_list(new QTreeWidget(this)),
      m_poll(new QTimer(this)) {
    setObjectName(QStringLiteral("openArchive"));
    setWindowTitle(tr("7316 - RZ5 Ethernet CPU - Open Archive"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QGridLayout();
    auto* nameLabel = new QLabel(tr("A&rchive:"), this);
    nameLabel->setBuddy(m_name);
    m_name->setObjectName(QStringLiteral("archiveName"));
    m_name->setEditable(true);
    // Return in an editable combo box would otherwise add the typed text to its entries; they stay
    // the recent archives handed in.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setMinimumContentsLength(48);
    for (const std::string& earlier : recent) {
        m_name->addItem(PathToQString(earlier));
    }
    // Set after the entries are added: the first one added to an empty box becomes current and
    // fills the field, so an empty name would otherwise show the latest addition's text.
    m_name->setEditText(PathToQString(name));
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QStringLiteral("browseArchive"));
    auto* list = new QPushButton(tr("&List Stations"), this);
    list->setObjectName(QStringLiteral("listStations"));
    row->addWidget(nameLabel, 0, 0);
    row->addWidget(m_name, 0, 1);
    row->addWidget(browse, 0, 2);
    row->addWidget(list, 0, 3);
    auto* hint = new QLabel(tr("An SQLite file, or a postgresql:// address: its password from "
                               "PGPASSWORD or ~/.pgpass, or asked for."),
                            this);
    hint->setWordWrap(true);
    row->addWidget(hint, 1, 1, 1, 3);
    layout->addLayout(row);

    m_all->setObjectName(QStringLiteral("allStations"));
    m_all->setChecked(true);
    layout->addWidget(m_all);
    m_list->setObjectName(QStringLiteral("stationList"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels(
        {tr("Station"), tr("Address"), tr("Events"), tr("Open gaps"), tr("Last added")});
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumHeight(fontMetrics().height() * 10);
    layout->addWidget(m_list, 1);
    m_status->setObjectName(QStringLiteral("archiveStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_open = buttons->addButton(tr("&Open"), QDialogButtonBox::AcceptRole);
    m_open->setObjectName(QStringLiteral("openStations"));
    layout->addWidget(buttons);
    // The connections that lead to UpdateOpenButton are made only from here on, because it uses
    // m_open, which exists only since the button box was filled.
    connect(buttons, &QDialogButtonBox::accepted, this, &CArchiveOpenDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CArchiveOpenDlg::OnBrowse);
    connect(list, &QPushButton::clicked, this, &CArchiveOpenDlg::ListStations);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &CArchiveOpenDlg::ListStations);
    connect(m_name, &QComboBox::editTextChanged, this, &CArchiveOpenDlg::UpdateOpenButton);
    // Each tick changed here runs the itemChanged handler below, which sets m_all again. With two
    // unticked stations, ticking the box makes it unticked after the first row and ticked after
    // the second. The loop therefore follows the argument and not m_all->isChecked(), which
    // changes midway.
    connect(m_all, &QCheckBox::toggled, this, [this](bool all) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            m_list->topLevelItem(i)->setCheckState(kStationName, all ? Qt::Checked : Qt::Unchecked);
        }
        UpdateOpenButton();
    });
    connect(m_list, &QTreeWidget::itemChanged, this, [this] {
        // "All stations" while every station is ticked, and only then.
        bool every = m_list->topLevelItemCount() > 0;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            every = every && m_list->topLevelItem(i)->checkState(kStationName) == Qt::Checked;
        }
        // Without the blocker, unticking one of three stations would clear "All stations", whose
        // toggled handler would then untick the other two.
        const QSignalBlocker quiet(m_all);
        m_all->setChecked(every);
        UpdateOpenButton();
    });
    connect(m_poll, &QTimer::timeout, this, &CArchiveOpenDlg::OnListed);
    WidenForCaption(*this);
    UpdateOpenButton();
    if (!Name().empty()) {
        // Offered again (Recent Files): its stations at once.
        QTimer::singleShot(0, this, &CArchiveOpenDlg::ListStations);
    }
}

// A read still under way is not waited for: m_work gives up its share of the outcome and the
// detached thread ends by itself.
CArchiveOpenDlg::~CArchiveOpenDlg() = default;

// The trimmed name is also the key of m_passwords and what m_listedName is compared with, so
// blanks around the typed name make no difference.
std::string CArchiveOpenDlg::Name() const {
    return PathFromQString(m_name->currentText().trimmed());
}

// Row i of the tree is m_stations[i], as ShowStations adds them in that order and the tree is not
// sorted. An empty result means all; it would also come from no tick at all, but UpdateOpenButton
// keeps Open disabled then.
std::vector<std::string> CArchiveOpenDlg::ChosenStations() const {
    std::vector<std::string> chosen;
    if (m_all->isChecked()) {
        return chosen;
    }
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->checkState(kStationName) == Qt::Checked) {
            chosen.push_back(m_stations[static_cast<size_t>(i)].name);
        }
    }
    return chosen;
}

void CArchiveOpenDlg::OnBrowse() {
    const std::optional<std::string> path =
        m_files.ChooseOpenFile(this, {kArchiveFilter, ".db", Name()});
    if (path) {
        m_name->setEditText(PathToQString(*path));
        ListStations();
    }
}

void CArchiveOpenDlg::ListStations() {
    const std::string name = Name();
    // One read at a time: m_workName and m_work belong together, so a second request during a read
    // is ignored.
    if (name.empty() || m_work != nullptr) {
        return;
    }
    if (const CStatus usable = CheckArchiveName(name); !usable) {
        m_status->setText(ToQString(usable.Message().text));
        return;
    }
    m_status->setText(tr("Reading the stations of %1...").arg(PathToQString(name)));
    // Remembered apart from the field, which the user can go on editing while the read runs.
    m_workName = name;
    const auto password = m_passwords.find(name);
    const std::string given = password == m_passwords.end() ? std::string() : password->second;
    // The lambda holds copies of the name and password and not this, because the thread can
    // outlive the dialog and the password map is the window's to change.
    m_work = std::make_unique<CBackgroundWork<CResult<std::vector<CStationRecord>>>>(
        [name, given] { return ReadStations(name, given); });
    m_poll->start(kPollMs);
    UpdateOpenButton();
}

// Called at each tick of the timer; does nothing until the read has finished, then takes its
// outcome, which can be taken only once.
void CArchiveOpenDlg::OnListed() {
    if (m_work == nullptr || !m_work->IsFinished()) {
        return;
    }
    m_poll->stop();
    CResult<std::vector<CStationRecord>> stations = m_work->Take();
    // Must be cleared before ListStations is called below, which returns at once while m_work is
    // set, and before UpdateOpenButton, which keeps Open disabled for as long.
    m_work.reset();
    if (!stations) {
        if (AsksForArchivePassword(stations.Status())) {
            // A password that did not work is forgotten before asking, so after a cancel the next
            // listing starts without it. A new one is stored under the archive's name, where
            // ListStations looks it up; if that fails too, the user is asked again.
            m_passwords.erase(m_workName);
            const std::optional<std::string> password =
                m_askPassword(this, PathToQString(m_workName), ToQString(stations.Message().text));
            if (password) {
                m_passwords[m_workName] = *password;
                ListStations();
                return;
            }
        }
        m_status->setText(ToQString(stations.Message().text));
        // A failed read also drops the stations of an earlier listing, so the tree is emptied and
        // Open is disabled.
        m_stations.clear();
        m_listedName.clear();
        ShowStations();
        return;
    }
    m_stations = std::move(stations).Value();
    m_listedName = m_workName;
    m_status->setText(m_stations.empty() ? tr("The archive holds no station yet.")
                                         : tr("Stations: %1").arg(m_stations.size()));
    ShowStations();
}

void CArchiveOpenDlg::ShowStations() {
    // Filling a row changes its item, and the itemChanged handler would see a row not yet ticked
    // and clear m_all. The rows after it would then start unticked although "All stations" was
    // set.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const CStationRecord& station : m_stations) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(kStationName, Utf8(station.name));
        item->setText(kStationAddress, Utf8(station.address));
        item->setText(kStationEvents, CountText(static_cast<uint64_t>(station.events)));
        item->setText(kStationGaps, QString::number(station.gaps));
        item->setText(kStationLastAdd,
                      Utf8(FormatLocalTime(station.lastAddAt / 1'000'000, "%Y-%m-%d %H:%M:%S")));
        item->setTextAlignment(kStationEvents, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(kStationGaps, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kStationName, m_all->isChecked() ? Qt::Checked : Qt::Unchecked);
    }
    for (int column = 0; column < m_list->columnCount(); ++column) {
        m_list->resizeColumnToContents(column);
    }
    UpdateOpenButton();
}

void CArchiveOpenDlg::UpdateOpenButton() {
    // Only stations read from the archive named now can be opened.
    const bool listed = !m_stations.empty() && m_listedName == Name() && m_work == nullptr;
    m_open->setEnabled(listed && (m_all->isChecked() || !ChosenStations().empty()));
}

// While Open is disabled, an accept reads the stations of the archive named instead of closing the
// dialog.
void CArchiveOpenDlg::accept() {
    if (!m_open->isEnabled()) {
        ListStations();
        return;
    }
    QDialog::accept();
}
