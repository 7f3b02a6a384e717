#pragma once

#include <QObject>

#include <string>
#include <string_view>
#include <vector>

#include "route/MapPoints.h"

namespace kolvanto::route {
struct RunResult;
} // namespace kolvanto::route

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
// run in the window: the listing, its caption and the reading-error boxes.
class RouteRunner : public QObject {
    Q_OBJECT

public:
    RouteRunner(MemoArea& memos, const RulePanel& rules, core::GpsFix& fix, core::RunOptions& options,
                DialogSeam& dialogs, QObject* parent = nullptr);

    void generateRoute();

    // The status bar's display for a long run, and its way to cancel it.
    void setProgress(RunProgress* progress) { m_progress = progress; }

    // The file of the last run that replaced the listing in a binary format (see
    // route::FileEncoding::Binary), and that format's number; empty and 0 after a run in any other
    // format and once the log is replaced. The listing only describes this file: editing it
    // changes nothing here.
    const std::string& binaryFile() const { return m_binaryFile; }
    int binaryFormat() const { return m_binaryFormat; }
    void dropBinaryFile();

signals:
    // The user agreed to read the log as today's receivers write it and to run again.
    void gnssReadingChosen();
    // A run has ended; these are the points of the listing it left (for the map).
    void pointsWritten(const std::vector<route::RoutePoint>& points);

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
    std::string m_binaryFile;
    int m_binaryFormat = 0;
};

} // namespace kolvanto::ui
