/*
 * Builds the plant window and fills its labels, while the buttons and an activated row leave it as
 * signals and the code here fetches nothing itself. Rows flow from the model through the filter
 * into the table, so an index taken from the table belongs to the filter and not to the model. The
 * Show methods each replace one text and can be called in any order. CurrentName and SelectName
 * belong together: the name read before an update finds the same station again after it.
 */
#include "gui/view/plant_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "core/session/desktop_settings.h"
#include "gui/view/plant_table.h"

namespace {

constexpr const char* kPlantCaption = "7316 - RZ5 Ethernet CPU - Plant";

// The ignored width hint keeps a long path from forcing the window wider; the label takes what its
// grid column gets and cuts off the rest. The text can be selected with the mouse, so a path can
// be copied.
QLabel* SourceLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

// Every widget, the model and the filter get a parent, so Qt deletes them with the window and the
// raw pointers need no destructor.
CPlantWindow::CPlantWindow(QWidget* parent)
    : QDialog(parent),
      m_model(new CPlantModel(this)),
      m_filter(new CPlantFilter(this)),
      m_archive(SourceLabel(this)),
      m_stations(SourceLabel(this)),
      m_watch(new QCheckBox(tr("&Watch the plant"), this)),
      m_interval(new QSpinBox(this)),
      m_fetchNow(new QPushButton(tr("Fetch &Now"), this)),
      m_filterEdit(new QLineEdit(this)),
      m_archiveState(new QLabel(this)),
      m_newNote(new QLabel(this)),
      m_table(new QTableView(this)),
      m_summary(new QLabel(this)) {
    setObjectName(QStringLiteral("plant"));
    setWindowTitle(QString::fromLatin1(kPlantCaption));
    // A window of its own beside the main window, not a dialog over it.
    setWindowFlags(Qt::Window);
    setModal(false);

    auto* chooseArchive = new QPushButton(tr("&Archive..."), this);
    auto* chooseStations = new QPushButton(tr("Station &List..."), this);
    auto* sources = new QGridLayout;
    sources->addWidget(new QLabel(tr("Archive:"), this), 0, 0);
    sources->addWidget(m_archive, 0, 1);
    sources->addWidget(chooseArchive, 0, 2);
    sources->addWidget(new QLabel(tr("Stations:"), this), 1, 0);
    sources->addWidget(m_stations, 1, 1);
    sources->addWidget(chooseStations, 1, 2);
    // The labels ask for no width of their own, so this column must take the spare width for the
    // paths to be readable.
    sources->setColumnStretch(1, 1);

    m_interval->setObjectName(QStringLiteral("plantInterval"));
    m_interval->setRange(kLeastWatchSeconds, kMostWatchSeconds);
    m_interval->setSuffix(tr(" s"));
    m_interval->setPrefix(tr("every "));
    m_watch->setObjectName(QStringLiteral("plantWatch"));
    m_watch->setToolTip(
        tr("Fetch every station's file at this interval, a few at once, and add "
           "what is new to the archive"));
    m_fetchNow->setObjectName(QStringLiteral("plantFetchNow"));
    m_filterEdit->setObjectName(QStringLiteral("plantFilter"));
    m_filterEdit->setPlaceholderText(tr("Filter by station, address or state"));
    m_filterEdit->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(tr("&Filter:"), this);
    // The buddy lets the label's mnemonic move the focus into the filter field.
    filterLabel->setBuddy(m_filterEdit);
    auto* watchRow = new QHBoxLayout;
    watchRow->addWidget(m_watch);
    watchRow->addWidget(m_interval);
    watchRow->addWidget(m_fetchNow);
    watchRow->addStretch(1);
    watchRow->addWidget(filterLabel);
    watchRow->addWidget(m_filterEdit, 1);

    m_archiveState->setObjectName(QStringLiteral("plantArchiveState"));
    m_archiveState->setWordWrap(true);
    // Without this the label would not paint the red background that ShowArchiveState puts into
    // its palette.
    m_archiveState->setAutoFillBackground(true);
    m_archiveState->hide();
    m_newNote->setObjectName(QStringLiteral("plantNewNote"));
    m_newNote->setWordWrap(true);

    m_filter->setSourceModel(m_model);
    m_table->setObjectName(QStringLiteral("plantTable"));
    // The filter leaves out rows but no columns, so the EPlantColumn numbers hold for the view as
    // well.
    m_table->setModel(m_filter);
    // A view does not own its delegates, so the table is made the parent here.
    m_table->setItemDelegateForColumn(kPlantLastDay, new CPlantDayDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics(font());
    // The text's width in pixels plus 16 as room around it.
    const auto widthOf = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text) + 16;
    };
    m_table->setColumnWidth(kPlantStation, widthOf(QStringLiteral("boiler house 12 west")));
    m_table->setColumnWidth(kPlantAddress, widthOf(QStringLiteral("192.168.100.200")));
    m_table->setColumnWidth(kPlantReachable,
                            widthOf(tr("\u2716 Not reachable since 10:32:05 (23 h 59 min)")));
    m_table->setColumnWidth(kPlantLastFetch, widthOf(QStringLiteral("added 2027-01-01 10:32")));
    for (const int column : {kPlantFatal, kPlantError, kPlantWarn}) {
        m_table->setColumnWidth(column, widthOf(tr("New Error")));
    }
    // Nine pixels per bucket and 8 over: 24 buckets give 9 * 24 + 8 = 224.
    m_table->setColumnWidth(kPlantLastDay, 9 * static_cast<int>(kOverviewBuckets) + 8);
    // Comes after the mode for all sections, which would set this column back to Interactive, and
    // after setModel, which creates the section.
    m_table->horizontalHeader()->setSectionResizeMode(kPlantGaps, QHeaderView::Stretch);
    m_summary->setObjectName(QStringLiteral("plantSummary"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sources);
    layout->addLayout(watchRow);
    layout->addWidget(m_archiveState);
    layout->addWidget(m_newNote);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);

    connect(chooseArchive, &QPushButton::clicked, this, &CPlantWindow::ChooseArchive);
    connect(chooseStations, &QPushButton::clicked, this, &CPlantWindow::ChooseStations);
    connect(m_fetchNow, &QPushButton::clicked, this, &CPlantWindow::FetchNow);
    connect(m_filterEdit, &QLineEdit::textChanged, m_filter, &CPlantFilter::SetText);
    // The role yields the row's index in the model's Rows(), not its place on screen: if the
    // filter leaves only row 5, activating the first line emits 5. The index holds only until the
    // rows are set anew.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) {
        Q_EMIT StationOpened(index.data(CPlantModel::kRowIndexRole).toInt());
    });
    // As wide as its columns, as far as the screen allows.
    int columns = 0;
    for (int column = 0; column < kPlantColumnCount; ++column) {
        columns += m_table->columnWidth(column);
    }
    resize(columns + widthOf(tr("Gaps")) + 60, metrics.height() * 40);
}

void CPlantWindow::ShowSources(const QString& archive, const QString& stations) {
    m_archive->setText(archive.isEmpty() ? tr("none: choose one to keep and count the events")
                                         : archive);
    m_stations->setText(stations.isEmpty() ? tr("the archive's stations that were fetched before")
                                           : stations);
}

// An empty text hides the line and clears it. The cross before the words marks the trouble without
// relying on the red.
void CPlantWindow::ShowArchiveState(const QString& trouble) {
    m_archiveState->setVisible(!trouble.isEmpty());
    m_archiveState->setText(trouble.isEmpty() ? QString() : tr("\u2716 %1").arg(trouble));
    QPalette palette = m_archiveState->palette();
    palette.setColor(QPalette::Window, QColor(0xB7, 0x1C, 0x1C));
    palette.setColor(QPalette::WindowText, Qt::white);
    m_archiveState->setPalette(palette);
}

void CPlantWindow::ShowSummary(const QString& summary) {
    m_summary->setText(summary);
}

// Changes the wording only; the model keeps its own flag, set through SetKnowsAcknowledgements,
// and both need the same value to agree.
void CPlantWindow::ShowNewNote(bool knowsAcknowledgements) {
    m_newNote->setText(
        knowsAcknowledgements
            ? tr("New Fatal, Error and Warn: the events since each station's last "
                 "acknowledgement.")
            : tr("New Fatal, Error and Warn: no acknowledgements are kept yet, so every archived "
                 "event counts as new."));
}

// Any column of the row may be current, so the name is read from the station column. Empty when no
// row is current.
QString CPlantWindow::CurrentName() const {
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.siblingAtColumn(kPlantStation).data().toString() : QString();
}

// Searches only the rows the filter lets through, comparing the displayed name exactly, case
// included. With an empty name, or a station that is filtered out or gone, the current row stays
// as it is; of two equal names the upper one wins.
void CPlantWindow::SelectName(const QString& name) {
    if (name.isEmpty()) {
        return;
    }
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex index = m_filter->index(row, kPlantStation);
        if (index.data().toString() == name) {
            m_table->setCurrentIndex(index);
            return;
        }
    }
}
