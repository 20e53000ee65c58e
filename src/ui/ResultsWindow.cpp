/*
 * Shows the results of a survey in a window of its own: a summary, notes on what is doubtful, a
 * chart of the nights and a sortable table of periods. A results file is read, completed with the
 * survey's inputs and density figures, then moved into the window, which holds it for as long as
 * it lives. The table model keeps a reference to that copy and a separate row order, so sorting
 * never alters the results, and saving the table writes them untouched by the order on screen.
 * Opening goes through one path that closes an earlier window on the same file, places the new one
 * on the screen, shows it and then renames the open windows, an order the renaming depends on.
 */
#include "ui/ResultsWindow.h"

#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/PathUtil.h"
#include "survey/SurveyPath.h"
#include "ui/HelpDlg.h"
#include "ui/ResultsChart.h"
#include "ui/SavePicture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

using namespace trelvane;

namespace {

const char* const TITLE = "Survey Results - ";
const char* const CHART_SUFFIX = "png";
const char* const TABLE_FILTER = "CSV table (*.csv)|*.csv||";
const char* const TABLE_SUFFIX = "csv";
const char* const CHART_NOT_SAVED = "Cannot save chart";

// Indexed by the values of Column, so a heading must stand at the same position as its enumerator.
// The texts hold non-ASCII signs such as ° and ³, which is why they are decoded with fromUtf8
// wherever they are used.
const char* const COLUMNS[] = {"Date",
                               "Start",
                               "End",
                               "Count",
                               "Temperature (°C)",
                               "Humidity (%)",
                               "Dmax (m)",
                               "Volume (m³)",
                               "Density (per million m³)",
                               "Band low (per million m³)",
                               "Band high (per million m³)",
                               "Poisson low (per million m³)",
                               "Poisson high (per million m³)",
                               "Passes per hour",
                               "Density per hour (per million m³ per hour)"};

// The sort key of a cell: numbers by value, an empty cell before them all.
const int SORT_ROLE = Qt::UserRole;

// The order carries meaning: data() aligns everything from COLUMN_COUNT onwards to the right, so a
// text column belongs before it and a numeric one after it. A new column also needs a heading in
// COLUMNS and a case in NumberOf, or its cells get NO_VALUE.
enum Column {
    COLUMN_DATE,
    COLUMN_START,
    COLUMN_END,
    COLUMN_COUNT,
    COLUMN_TEMPERATURE,
    COLUMN_HUMIDITY,
    COLUMN_DMAX,
    COLUMN_VOLUME,
    COLUMN_DENSITY,
    COLUMN_BAND_LOW,
    COLUMN_BAND_HIGH,
    COLUMN_POISSON_LOW,
    COLUMN_POISSON_HIGH,
    COLUMN_PASSES_PER_HOUR,
    COLUMN_DENSITY_PER_HOUR,
    COLUMN_TOTAL
};
// Catches a heading or an enumerator added without its partner. It compares the counts alone, so
// two headings swapped by mistake still compile.
static_assert(std::size(COLUMNS) == COLUMN_TOTAL);

// A count as the activity file gives it: whole counts without decimals.
QString CountText(double count)
{
    // An unknown count gives an empty cell rather than the text "nan".
    if (std::isnan(count))
        return QString();
    // The bound keeps the cast to long long within range and also turns away infinity, which
    // equals its own floor. So 12.0 becomes "12", while 2.5 goes on to the line below and becomes
    // "2.5".
    if (count == std::floor(count) && std::fabs(count) < 1e15)
        return QString::number(static_cast<long long>(count));
    return QString::number(count, 'g', 15);
}

// The value a numeric column shows of a period.
double NumberOf(const ResultsPeriod& p, int column)
{
    switch (column) {
    case COLUMN_COUNT:
        return p.m_Count;
    case COLUMN_TEMPERATURE:
        return p.m_Temperature;
    case COLUMN_HUMIDITY:
        return p.m_Humidity;
    case COLUMN_DMAX:
        return p.m_Dmax;
    case COLUMN_VOLUME:
        return p.m_Volume;
    case COLUMN_DENSITY:
        return p.m_Density;
    case COLUMN_BAND_LOW:
        return p.m_Figures.m_Low;
    case COLUMN_BAND_HIGH:
        return p.m_Figures.m_High;
    case COLUMN_POISSON_LOW:
        return p.m_Figures.m_PoissonLow;
    case COLUMN_POISSON_HIGH:
        return p.m_Figures.m_PoissonHigh;
    case COLUMN_PASSES_PER_HOUR:
        return p.m_Figures.m_PassesPerHour;
    case COLUMN_DENSITY_PER_HOUR:
        return p.m_Figures.m_DensityPerHour;
    // Date, start and end come here: they have no plain number, and SortKey and Text deal with
    // them before asking.
    default:
        return NO_VALUE;
    }
}

// The sort key of a period's cell.
double SortKey(const ResultsPeriod& p, int column)
{
    double key = NO_VALUE;
    switch (column) {
    case COLUMN_DATE:
        // Keyed by the night, as the Date cell's text is, so the periods of one night get equal
        // keys and the stable sort leaves them in the order they had.
        key = NightOf(p.m_Start).AsDouble();
        break;
    case COLUMN_START:
        // Taken from the whole start time, not from the "hh:mm" the cell shows: 23:50 sorts before
        // 00:10 of the following morning.
        key = p.m_Start.AsDouble();
        break;
    case COLUMN_END:
        key = p.m_End.AsDouble();
        break;
    default:
        key = NumberOf(p, column);
        break;
    }
    // A NaN compares false with everything, which would break the strict ordering std::stable_sort
    // requires. As minus infinity, empty cells come first when ascending and last when descending.
    return std::isnan(key) ? -INFINITY : key;
}

} // namespace

// The periods of the results as the table's rows, each cell formed only when
// the view asks for it: a year of ten-minute periods is half a million cells,
// of which a screen shows a few hundred. Sorting orders a list of the
// periods, never the periods themselves.
class ResultsTableModel final : public QAbstractTableModel {
public:
    // Keeps a reference to the results, so they must outlive the model and their periods must not
    // be added or removed while it exists. The rows start in the file's order: row i shows period
    // i.
    ResultsTableModel(const SurveyResults& results, QObject* parent)
        : QAbstractTableModel(parent), m_Results(results), m_Order(results.m_Periods.size())
    {
        for (std::size_t i = 0; i < m_Order.size(); ++i)
            m_Order[i] = static_cast<PeriodIndex>(i);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent is a cell, and cells have no children in a flat table; Qt asks models
        // this way to tell tables from trees.
        return parent.isValid() ? 0 : static_cast<int>(m_Order.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : COLUMN_TOTAL;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || index.column() < 0 ||
            index.column() >= COLUMN_TOTAL)
            return QVariant();
        // A view row is not a period number once the table is sorted; m_Order translates between
        // them. With m_Order {2, 0, 1}, row 0 shows period 2.
        const ResultsPeriod& p =
            m_Results.m_Periods[m_Order[static_cast<std::size_t>(index.row())]];
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return Text(p, column);
        case SORT_ROLE:
            return SortKey(p, column);
        case Qt::TextAlignmentRole:
            if (column >= COLUMN_COUNT)
                return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
            return QVariant();
        case Qt::ToolTipRole:
            // Set for every cell of the row, so the reason for its empty volume appears wherever
            // the mouse rests on it.
            if (!p.m_Calculated)
                return ResultsWindow::tr("The volume of this period could not be calculated");
            return QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < COLUMN_TOTAL)
            return QString::fromUtf8(COLUMNS[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // By the column's sort keys, keeping the order of rows with equal keys;
    // a column of -1 is the file's order. Selected cells stay with their
    // periods.
    void sort(int column, Qt::SortOrder order) override
    {
        // Must come before m_Order changes: views use this signal to save their selection and
        // current cell as persistent indexes, which are moved to their new rows below.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The old order is the one record of which period each persistent index pointed at, since
        // those indexes still carry rows from before the sort.
        std::vector<PeriodIndex> before = m_Order;
        if (column < 0 || column >= COLUMN_TOTAL) {
            for (std::size_t i = 0; i < m_Order.size(); ++i)
                m_Order[i] = static_cast<PeriodIndex>(i);
        } else {
            // The keys are worked out once per period instead of at each comparison. They are
            // indexed by period number, not by row, which is why the comparisons can use the
            // entries of m_Order directly.
            std::vector<double> keys(m_Results.m_Periods.size());
            for (std::size_t i = 0; i < keys.size(); ++i)
                keys[i] = SortKey(m_Results.m_Periods[i], column);
            // Descending compares with > instead of reversing an ascending result, so rows with
            // equal keys keep their order in both directions. As the sort starts from the present
            // order, sorting by Start and then by Date leaves each night's periods in order of
            // start.
            if (order == Qt::AscendingOrder)
                std::stable_sort(
                    m_Order.begin(), m_Order.end(),
                    [&keys](PeriodIndex a, PeriodIndex b) { return keys[a] < keys[b]; });
            else
                std::stable_sort(
                    m_Order.begin(), m_Order.end(),
                    [&keys](PeriodIndex a, PeriodIndex b) { return keys[a] > keys[b]; });
        }
        const QModelIndexList from = persistentIndexList();
        if (!from.isEmpty()) {
            // The inverse of m_Order: from a period to its new row. If the order goes from {0, 1,
            // 2} to {2, 0, 1}, rowOf is {1, 2, 0}; a cell selected in old row 2 showed period
            // before[2] = 2 and so moves to row rowOf[2] = 0.
            std::vector<PeriodIndex> rowOf(m_Order.size());
            for (std::size_t row = 0; row < m_Order.size(); ++row)
                rowOf[m_Order[row]] = static_cast<PeriodIndex>(row);
            QModelIndexList to;
            to.reserve(from.size());
            for (const QModelIndex& index : from)
                to << this->index(
                    static_cast<int>(rowOf[before[static_cast<std::size_t>(index.row())]]),
                    index.column());
            // The two lists must match entry for entry, which holds because `to` is filled by
            // walking `from` in order. Without this step the selection would stay on its old rows
            // and so mark other periods.
            changePersistentIndexList(from, to);
        }
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    using PeriodIndex = std::uint32_t;

    static QVariant Text(const ResultsPeriod& p, int column)
    {
        switch (column) {
        case COLUMN_DATE:
            return QString::fromStdString(NightOf(p.m_Start).Format("YYYY/MM/DD"));
        case COLUMN_START:
            return QString::fromStdString(p.m_Start.Format("hh:mm"));
        case COLUMN_END:
            return QString::fromStdString(p.m_End.Format("hh:mm"));
        case COLUMN_COUNT:
            return CountText(p.m_Count);
        default:
            return QString::fromStdString(PlainNumber(NumberOf(p, column)));
        }
    }

    // Belongs to the window, which deletes this model in its destructor before its own members go.
    const SurveyResults& m_Results;
    std::vector<PeriodIndex> m_Order; // the period shown in each row
};

namespace {

// Gathers the warnings and remarks one to a line, the gravest first. The text is empty when there
// is nothing to report, and the constructor then hides the label.
QString NotesText(const SurveyResults& r)
{
    QStringList notes;
    if (r.m_Stopped)
        notes << QObject::tr("The run stopped before the end of the survey: %1")
                     .arg(QString::fromStdString(r.m_StopReason));
    if (!r.LooksWritten()) {
        QStringList doubts;
        for (const std::string& d : r.m_Doubts)
            doubts << QString::fromStdString(d);
        // m_Doubts may hold just a part of what was found; the number of further ones closes the
        // list.
        if (r.m_MoreDoubts > 0)
            doubts << QObject::tr("and %1 more").arg(r.m_MoreDoubts);
        notes << QObject::tr("This file does not look like a results file Trelvane wrote: %1")
                     .arg(doubts.join(QStringLiteral("; ")));
    }
    if (!r.m_InputsNote.empty())
        notes << QObject::tr("Table: %1.").arg(QString::fromStdString(r.m_InputsNote));
    if (!r.m_BandNote.empty())
        notes << QObject::tr("Table: %1.").arg(QString::fromStdString(r.m_BandNote));
    return notes.join(QLatin1Char('\n'));
}

// A label that shows text taken from a file as it stands: never as rich
// text, which would load the pictures a name such as <img src=...> points
// at, or let markup pass for the program's own words.
QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// A window title shows "[*]" as the mark of unsaved changes; doubled, it
// shows as it is.
QString PlainTitle(QString text)
{
    return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

} // namespace

// Takes over the results and opens a window that deletes itself when closed, so the returned
// pointer is good only until then. Without a parent no earlier window is looked for. Closing
// windows inside the loop does not disturb it: findChildren returned a list of its own, and
// deletion on close is deferred to the event loop.
ResultsWindow* ResultsWindow::Show(SurveyResults results, QWidget* parent)
{
    // A window still showing this file from before would now show other
    // numbers than the file: it gives way to the new one.
    if (parent)
        for (ResultsWindow* earlier :
             parent->findChildren<ResultsWindow*>(Qt::FindDirectChildrenOnly))
            if (earlier->m_Results.m_Path == results.m_Path)
                earlier->close();
    // The results are moved away here, so the comparison of paths above has to come first.
    auto* window = new ResultsWindow(std::move(results), parent);
    window->PlaceOnScreen();
    window->show();
    window->raise();
    window->activateWindow();
    // Comes after show(), because NameWindows considers visible windows only. An earlier window on
    // the same file has been closed by now and so does not count as a second one of that name.
    NameWindows();
    return window;
}

// Gives every visible results window its title afresh, since a new window can make the title of an
// older one ambiguous. Two surveys named Marsh in /data/a and /data/b become "Survey Results -
// Marsh (/data/a)" and "Survey Results - Marsh (/data/b)"; a name that occurs once goes without
// its folder.
void ResultsWindow::NameWindows()
{
    // Two surveys of one name from different folders are told apart by
    // their folders.
    QList<ResultsWindow*> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* results = qobject_cast<ResultsWindow*>(top); results && results->isVisible())
            open << results;
    for (ResultsWindow* window : open) {
        bool repeated = false;
        for (const ResultsWindow* other : open)
            repeated = repeated ||
                       (other != window && other->m_Results.m_Name == window->m_Results.m_Name);
        QString title = QString::fromLatin1(TITLE) +
                        PlainTitle(QString::fromStdString(window->m_Results.m_Name));
        if (repeated) {
            const QString folder =
                QFileInfo(QString::fromStdString(window->m_Results.m_Path)).absolutePath();
            // The folder passes through PlainTitle as well, since a directory name may contain
            // "[*]" just as a survey name may.
            title += QStringLiteral(" (%1)").arg(PlainTitle(QDir::toNativeSeparators(folder)));
        }
        window->setWindowTitle(title);
    }
}

void ResultsWindow::PlaceOnScreen()
{
    // The whole window on the screen of the window that opened it, beside
    // that window where it fits: a taller screen shows it at its full size.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame's edges and title bar, as a guess before the window is shown.
    const QSize frame(16, 40);
    // Each side is limited on its own: in a room of 1366 by 728 the limit is 1350 by 688, so the
    // window becomes 980 by 688. This also keeps the framed rectangle from exceeding the room,
    // without which the upper bounds given to std::clamp below could fall under the lower ones.
    const QSize size = QSize(980, 760).boundedTo(room.size() - frame);
    resize(size);
    QRect place(QPoint(0, 0), size + frame);
    place.moveCenter(parentWidget() ? parentWidget()->frameGeometry().center() : room.center());
    // QRect::right() is the last column inside the rectangle, hence the 1. In a room from 0 with a
    // width of 1920, right() is 1919, and a framed width of 996 may start at 924 at the furthest.
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - place.height()));
    move(place.topLeft());
}

// Returns null, with no window opened, when the file cannot be read. The inputs and the density
// figures are added before Show, because the window's constructor builds its summary, notes and
// chart from the results as they are then.
ResultsWindow* ResultsWindow::Open(const std::string& path, QWidget* parent,
                                   const BandSettings& band, const std::string& pathDefinitions)
{
    SurveyResults results;
    if (!ReadSurveyResults(path, results))
        return nullptr;
    AddSurveyInputs(results);
    AddDensityFigures(results, band, pathDefinitions);
    return Show(std::move(results), parent);
}

// Shows the first results file among those a run has written and passes over files with other
// endings. The search ends at that first match even if it cannot be read or its run was stopped:
// then no window opens and later paths are not tried.
void ResultsWindow::ShowRunResults(const std::vector<std::string>& written, QWidget* parent,
                                   const BandSettings& band, const std::string& pathDefinitions)
{
    const std::string suffix = RESULTS_SUFFIX;
    for (const std::string& path : written) {
        // The length is tested first because the subtraction is unsigned: for a path shorter than
        // the suffix it would wrap round to a huge position, and compare() would throw.
        if (path.size() < suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        SurveyResults results;
        if (!ReadSurveyResults(path, results) || results.m_Stopped)
            return;
        AddSurveyInputs(results);
        AddDensityFigures(results, band, pathDefinitions);
        Show(std::move(results), parent);
        return;
    }
}

// Builds the starting pattern for a file dialog: the folder of the run file, or pathData when
// there is no run file yet, followed by "*" and the results suffix. No separator is put in
// between, so the folder text has to end with one.
std::string ResultsWindow::DialogStart(const std::string& runFilePath, const std::string& pathData)
{
    const std::string folder = runFilePath.empty() ? pathData : FolderOf(runFilePath);
    return folder + "*" + RESULTS_SUFFIX;
}

// From here on the results are read through m_Results; the parameter of nearly the same name has
// been moved from and no longer holds them.
ResultsWindow::ResultsWindow(SurveyResults results, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Results(std::move(results))
{
    // The nights serve the summary and the chart, which keeps what it draws.
    const std::vector<SurveyNight> nights = GroupByNight(m_Results);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("resultsWindow"));
    // A first title without a folder; NameWindows replaces it once the window is visible.
    setWindowTitle(
        PlainTitle(QString::fromLatin1(TITLE) + QString::fromStdString(m_Results.m_Name)));

    m_Summary = PlainLabel(
        QString::fromStdString(SurveySummary(m_Results, nights) + "\n" + BandSummary(m_Results)),
        this);
    m_Summary->setObjectName(QStringLiteral("resultsSummary"));
    m_Summary->setAccessibleName(tr("Summary"));
    m_Summary->setWordWrap(true);
    m_Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_Notes = PlainLabel(NotesText(m_Results), this);
    m_Notes->setObjectName(QStringLiteral("resultsNotes"));
    m_Notes->setAccessibleName(tr("Notes"));
    m_Notes->setWordWrap(true);
    m_Notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden when empty, so that the layout leaves no gap between the summary and the chart.
    m_Notes->setVisible(!m_Notes->text().isEmpty());
    // Red is kept for results that are incomplete or doubtful. Notes about the inputs or the band
    // alone stay in the normal colour.
    if (m_Results.m_Stopped || !m_Results.LooksWritten())
        m_Notes->setStyleSheet(QStringLiteral("color: #a00000;"));

    m_Chart = new ResultsChart(this);
    m_Chart->SetChart(MakeResultsChart(nights));

    // Built on the member, not the parameter, since the model keeps a reference and reads from it
    // whenever the view asks for a cell.
    m_Model = new ResultsTableModel(m_Results, this);
    m_Table = new QTableView(this);
    m_Table->setObjectName(QStringLiteral("resultsTable"));
    m_Table->setAccessibleName(tr("Table of periods"));
    m_Table->setModel(m_Model);
    m_Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_Table->verticalHeader()->setVisible(false);
    m_Table->setAlternatingRowColors(true);
    // The file's order until a heading is clicked.
    m_Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting makes the view sort at once by the heading's current indicator, so the
    // indicator has to be set to -1 beforehand; sort() takes that as the file's order.
    m_Table->setSortingEnabled(true);
    m_Table->resizeColumnsToContents();
    m_Table->horizontalHeader()->setStretchLastSection(true);

    m_ButtonCopy = new QPushButton(tr("&Copy"), this);
    m_ButtonCopy->setObjectName(QStringLiteral("buttonCopy"));
    m_ButtonCopy->setAccessibleName(tr("Copy the selected cells"));
    m_ButtonSaveChart = new QPushButton(tr("Save C&hart..."), this);
    m_ButtonSaveChart->setObjectName(QStringLiteral("buttonSaveChart"));
    m_ButtonSaveChart->setAccessibleName(tr("Save the chart as PNG or SVG"));
    m_ButtonSaveTable = new QPushButton(tr("Save &Table..."), this);
    m_ButtonSaveTable->setObjectName(QStringLiteral("buttonSaveTable"));
    m_ButtonSaveTable->setAccessibleName(tr("Save the table as CSV"));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_Chart);
    splitter->addWidget(m_Table);
    // The stretch factors share out later changes of height 3 to 2, the same proportion as the
    // starting sizes set below.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The chart asks for more than its share; the table keeps two fifths
    // of the room, whatever the window's height.
    splitter->setSizes({600, 400});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ButtonCopy);
    buttons->addStretch(1);
    buttons->addWidget(m_ButtonSaveChart);
    buttons->addWidget(m_ButtonSaveTable);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Summary);
    layout->addWidget(m_Notes);
    // The splitter alone has a stretch factor, so extra height goes to the chart and the table and
    // not to the labels or buttons.
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Needs the table and the three buttons, so it has to follow their creation.
    ConnectHandlers();
    // F1 opens the guide here as in the main window.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { HelpDlg::ShowGuide(parentWidget()); });
    // A starting size for a window made without PlaceOnScreen, which otherwise replaces it with
    // one fitted to the screen.
    resize(980, 760);
}

// Left to Qt, the child widgets would be deleted by the QWidget base destructor, which runs after
// m_Results is destroyed, and the model would for a while refer to results that are gone. The view
// goes before the model it reads. Deleting a child removes it from its parent, so neither is
// deleted twice.
ResultsWindow::~ResultsWindow()
{
    // The table and its model go before the results they show.
    delete m_Table;
    delete m_Model;
}

QStringList ResultsWindow::ColumnTitles()
{
    QStringList titles;
    for (const char* title : COLUMNS)
        titles << QString::fromUtf8(title);
    return titles;
}

void ResultsWindow::ConnectHandlers()
{
    auto* copy = new QAction(tr("Copy"), m_Table);
    copy->setShortcut(QKeySequence::Copy);
    // The copy key acts only while the table or something inside it has the focus. The summary and
    // the notes have selectable text of their own, and a shortcut for the whole window would take
    // the key from them.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // An action's shortcut works only once the action has been added to a widget; being the
    // table's child object is not enough.
    m_Table->addAction(copy);
    connect(copy, &QAction::triggered, this, &ResultsWindow::OnCopy);
    connect(m_ButtonCopy, &QPushButton::clicked, this, &ResultsWindow::OnCopy);
    connect(m_ButtonSaveChart, &QPushButton::clicked, this, &ResultsWindow::OnSaveChart);
    connect(m_ButtonSaveTable, &QPushButton::clicked, this, &ResultsWindow::OnSaveTable);
}

// The selected cells as tab-separated lines that paste into a spreadsheet. The maps put rows and
// columns in table order, whatever order they were clicked in, and leave out those with nothing
// selected. Start of one row (21:10) and Count of a later one (12) give the heading Start, Count,
// then 21:10 with an empty cell, then an empty cell with 12.
QString ResultsWindow::SelectedText() const
{
    const QModelIndexList selected = m_Table->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return QString();
    std::map<int, std::map<int, QString>> rows; // row -> column -> text
    std::map<int, bool> columns;
    for (const QModelIndex& index : selected) {
        rows[index.row()][index.column()] = index.data().toString();
        columns[index.column()] = true;
    }
    QStringList lines;
    // A single cell is copied without its heading, so that it can be pasted as a bare value.
    if (selected.size() > 1) {
        QStringList heading;
        for (const auto& [column, used] : columns)
            heading << m_Model->headerData(column, Qt::Horizontal).toString();
        lines << heading.join(QLatin1Char('\t'));
    }
    for (const auto& [row, cells] : rows) {
        QStringList line;
        for (const auto& [column, used] : columns) {
            const auto cell = cells.find(column);
            // A cell outside the selection is filled in as empty; without it the later cells of
            // the line would slide under the wrong headings.
            line << (cell == cells.end() ? QString() : cell->second);
        }
        lines << line.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ResultsWindow::OnCopy()
{
    const QString text = SelectedText();
    // With nothing selected the clipboard keeps what it held.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void ResultsWindow::OnSaveChart()
{
    std::string path;
    const std::string start = m_Results.m_Folder + m_Results.m_Name + "_chart.png";
    // False leaves `path` without a choice to act on, so nothing is written.
    if (!ChooseSaveFile(PICTURE_FILTER, start, CHART_SUFFIX, path))
        return;
    // Takes the larger of the shown and the preferred size, width and height separately, so a
    // chart squeezed flat by the splitter is still saved at a readable size. A PNG is then
    // magnified: 1000 by 500 becomes 4000 by 2000 pixels at the default factor of 4.
    const QSize size = m_Chart->size().expandedTo(m_Chart->sizeHint());
    if (!SaveResultsChart(QString::fromStdString(path), m_Chart->Chart(), size))
        ShowMessage(CHART_NOT_SAVED, MessageLocation(path));
}

// Writes from m_Results and not from the model, so neither the sorting nor the selection on screen
// affects what is passed on to be saved.
void ResultsWindow::OnSaveTable()
{
    std::string path;
    const std::string start = m_Results.m_Folder + m_Results.m_Name + "_results.csv";
    if (!ChooseSaveFile(TABLE_FILTER, start, TABLE_SUFFIX, path))
        return;
    WriteResultsTable(m_Results, path); // tells the user itself when it fails
}
