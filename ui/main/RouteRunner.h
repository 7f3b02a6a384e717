#pragma once

#include <QObject>

#include <string>
#include <string_view>
#include <vector>

#include "route/MapPoints.h"
#include "route/RouteRun.h"

class QLabel;

namespace kolvanto::core {
struct GpsFix;
struct RunOptions;
} // namespace kolvanto::core

namespace kolvanto::ui {

class DialogSeam;
class MemoArea;
class RulePanel;
class RunProgress;

// Runs one generation on the log memo's lines with the rule panel as it stands, and shows the
// run in the window: the listing, its caption, the reading-error boxes, and what the route
// fitting did (in the status bar and on the map).
class RouteRunner : public QObject {
    Q_OBJECT

public:
    RouteRunner(MemoArea& memos, const RulePanel& rules, core::GpsFix& fix, core::RunOptions& options,
                DialogSeam& dialogs, QObject* parent = nullptr);

    void generateRoute();

    // The status bar's display for a long run, and its way to cancel it.
    void setProgress(RunProgress* progress) { m_progress = progress; }
    // The status bar's label that tells what the route fitting did; hidden while it tells nothing.
    void setFittingLabel(QLabel* label) { m_fittingLabel = label; }

    // The file of the last run that replaced the listing in a binary format (see
    // route::FileEncoding::Binary), and that format's number; empty and 0 after a run in any other
    // format and once the log is replaced. The listing only describes this file: editing it
    // changes nothing here.
    const std::string& binaryFile() const { return m_binaryFile; }
    // With a route in parts, the file of each part (binaryFile is the first); empty otherwise.
    const std::vector<std::string>& partBinaryFiles() const { return m_partBinaryFiles; }
    int binaryFormat() const { return m_binaryFormat; }
    void dropBinaryFile();

    // The steps after a run, each with the run's result: keepFiles once the run has replaced the
    // listing (the binary format's files go with it), showOutcome after every run (the status
    // bar's account of the fitting with the rules it ran with, the points and the fitting for
    // the map). clearOutcome takes the account away once its log is gone.
    void keepFiles(const route::RunResult& result);
    void showOutcome(const route::RunResult& result, const core::RuleSettings& rules);
    void clearOutcome();

signals:
    // The user agreed to read the log as today's receivers write it and to run again.
    void gnssReadingChosen();
    // A run has ended; these are the points of the listing it left (for the map).
    void pointsWritten(const std::vector<route::RoutePoint>& points);
    // A run has ended; this is what its route fitting did (for the map). Comes before pointsWritten.
    void fittingReported(const route::FittingReport& fitting);

private:
    class RunHost;

    // After a run that found no valid GGA or VTG sentence where the GNSS reading would: asks
    // whether to switch it on.
    void offerGnssReading(const route::RunResult& result, const std::vector<std::string_view>& lines);

    MemoArea& m_memos;
    const RulePanel& m_rules;
    core::GpsFix& m_fix;
    core::RunOptions& m_options;
    DialogSeam& m_dialogs;
    RunProgress* m_progress = nullptr;
    QLabel* m_fittingLabel = nullptr;
    std::string m_binaryFile;
    std::vector<std::string> m_partBinaryFiles;
    int m_binaryFormat = 0;
};

} // namespace kolvanto::ui
