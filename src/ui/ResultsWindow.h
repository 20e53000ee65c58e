#pragma once

#include "survey/SurveyNights.h"
#include "survey/SurveyResults.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;
class ResultsChart;
class ResultsTableModel;

// "Survey Results - NAME": one survey's results file read back, as a
// summary line, a chart of the nights and a table of the periods, with the
// chart saved as PNG or SVG and the table as CSV. It stays open beside the
// main window and closes with it. A stopped run, or a file that does not
// look like one Trelvane wrote, is shown with what it holds and a note
// that says so.
//
// Children carry object names ("resultsChart", "resultsTable",
// "resultsSummary", "resultsNotes", "buttonCopy", "buttonSaveChart",
// "buttonSaveTable") for tests and automation.
class ResultsWindow : public QWidget {
    Q_OBJECT

public:
    // Reads the results file at path and shows it in a new window; nullptr
    // after the reader's message when the file cannot be read. The level
    // band comes from band, with the detector's direction table, when the
    // zone came from one, loaded from pathDefinitions.
    static ResultsWindow* Open(const std::string& path, QWidget* parent,
                               const BandSettings& band = BandSettings(),
                               const std::string& pathDefinitions = std::string());

    // After a Run: the results file among the files the run wrote, shown
    // when the run completed. A stopped run has told the user why; its
    // partial results open from File > Open Results.
    static void ShowRunResults(const std::vector<std::string>& written, QWidget* parent,
                               const BandSettings& band = BandSettings(),
                               const std::string& pathDefinitions = std::string());

    // Where File > Open Results starts: the folder of the last activity file
    // run, or else the data folder, with the results files' pattern.
    static std::string DialogStart(const std::string& runFilePath, const std::string& pathData);

    ResultsWindow(SurveyResults results, QWidget* parent);
    ~ResultsWindow() override;

    const SurveyResults& Results() const { return m_Results; }
    ResultsChart* Chart() const { return m_Chart; }
    QTableView* Table() const { return m_Table; }

    // The selected cells as tab-separated lines in the table's order, their
    // column headings first when more than one cell is selected: what Copy
    // puts on the clipboard.
    QString SelectedText() const;

    // The table's column headings, with their units.
    static QStringList ColumnTitles();

private:
    // Shows the results in a new window, closing the one that shows the
    // same file.
    static ResultsWindow* Show(SurveyResults results, QWidget* parent);

    // Titles every open results window, with its folder when another open
    // one shows a survey of the same name.
    static void NameWindows();
    // Sizes the window to fit the screen and puts it there.
    void PlaceOnScreen();

    void ConnectHandlers();

    void OnCopy();
    void OnSaveChart();
    void OnSaveTable();

    SurveyResults m_Results;
    QLabel* m_Summary = nullptr;
    QLabel* m_Notes = nullptr;
    ResultsChart* m_Chart = nullptr;
    QTableView* m_Table = nullptr;
    ResultsTableModel* m_Model = nullptr; // over m_Results, forming each cell when shown
    QPushButton* m_ButtonCopy = nullptr;
    QPushButton* m_ButtonSaveChart = nullptr;
    QPushButton* m_ButtonSaveTable = nullptr;
};
