#pragma once

#include <QObject>

namespace kolvanto::core {
struct GpsFix;
struct RunOptions;
} // namespace kolvanto::core

namespace kolvanto::ui {

class DialogSeam;
class MemoArea;
class RulePanel;

// Runs one generation on the log memo's lines with the rule panel as it stands, and shows the
// run in the window: the listing, its caption and the reading-error boxes.
class RouteRunner : public QObject {
    Q_OBJECT

public:
    RouteRunner(MemoArea& memos, const RulePanel& rules, core::GpsFix& fix, core::RunOptions& options,
                DialogSeam& dialogs, QObject* parent = nullptr);

    void generateRoute();

private:
    class RunHost;

    MemoArea& m_memos;
    const RulePanel& m_rules;
    core::GpsFix& m_fix;
    core::RunOptions& m_options;
    DialogSeam& m_dialogs;
};

} // namespace kolvanto::ui
