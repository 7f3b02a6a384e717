#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <initializer_list>

#include "core/RuleSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QString;
class QWidget;

namespace kolvanto::ui {

class FlatSpeedButton;
class SpinField;

// The rule panel below the memos: one sentence per rule with its check box and spin fields, the
// sentences that fit the route to its target (a point budget with its device list, the shape
// limit, parts, fixes to leave out), the find button and the big generate button. Checking the
// all-fixes box unchecks the four rule boxes, and checking a rule box unchecks the all-fixes box;
// the shape sentence is disabled while the all-fixes box is checked, as every fix is a point
// then. The sentences stand in a scroll area: a panel lower or narrower than they are scrolls.
class RulePanel : public QObject {
    Q_OBJECT

public:
    // Creates the panel inside the window's vertical splitter; the generate button runs the
    // action. Spin fields show decimals with the separator given.
    RulePanel(QSplitter& parent, QAction& generateRoute, char decimalChar);

    QFrame* panel() const { return m_panel; }
    QFrame* rulesBox() const { return m_rulesBox; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QPushButton* findButton() const { return m_findButton; }
    // Shows or hides the find button below the sentences; the scrolled area follows.
    void setFindButtonShown(bool shown);

    // The device limit of the output format chosen (route::FormatRow::devicePointLimit, 0: none):
    // a point budget of 0 stands for it, and the budget field's tooltip names the limit it gives.
    void setFormatPointLimit(int limit);

    // The rule controls as they read now, and set all at once. The boxes are set in the order of
    // the sentences under the exclusion rule, so a checked all-fixes box wins.
    core::RuleSettings rules() const;
    void setRules(const core::RuleSettings& rules);

    void setDecimalSeparator(char decimalChar);

private:
    void createRuleRows(char decimalChar);
    void createFittingRows(char decimalChar);
    void nameControls();
    void nameFittingControls();
    void fitContent();
    void connectFitting();
    void chooseDevice(int index);
    void showDeviceOfBudget();
    void updateBudgetHint();
    void createButtons(QAction& generateRoute);
    void setTabOrder();
    void connectExclusion();

    QCheckBox* makeCheck(const QString& name, const QString& text, const QRect& geometry);
    SpinField* makeSpin(const QString& name, const char* settingsKey, int step, int value, char decimalChar,
                        const QRect& geometry);
    QLabel* makeLabel(const QString& text, const QPoint& position);

    QFrame* m_panel = nullptr;
    QLabel* m_caption = nullptr;
    QFrame* m_rulesBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr; // the scrolled widget that holds every sentence
    QCheckBox* m_distanceCheck = nullptr;
    SpinField* m_distanceSpin = nullptr;
    SpinField* m_distanceSpeedSpin = nullptr;
    QCheckBox* m_turnCheck = nullptr;
    SpinField* m_turnSpin = nullptr;
    SpinField* m_turnSpeedSpin = nullptr;
    QCheckBox* m_stopCheck = nullptr;
    SpinField* m_stopSpin = nullptr;
    QCheckBox* m_timeCheck = nullptr;
    SpinField* m_timeSpin = nullptr;
    SpinField* m_minimumDistanceSpin = nullptr;
    QCheckBox* m_allFixesCheck = nullptr;

    QCheckBox* m_budgetCheck = nullptr;
    SpinField* m_budgetSpin = nullptr;
    QComboBox* m_deviceCombo = nullptr;
    QCheckBox* m_shapeCheck = nullptr;
    SpinField* m_shapeSpin = nullptr;
    QList<QWidget*> m_shapeRow; // the shape sentence's labels and controls
    QCheckBox* m_splitPointsCheck = nullptr;
    SpinField* m_splitPointsSpin = nullptr;
    QCheckBox* m_splitDayCheck = nullptr;
    QCheckBox* m_splitGapCheck = nullptr;
    SpinField* m_splitGapSpin = nullptr;
    QCheckBox* m_jumpCheck = nullptr;
    SpinField* m_jumpSpin = nullptr;
    QCheckBox* m_hdopCheck = nullptr;
    SpinField* m_hdopSpin = nullptr;
    QCheckBox* m_satellitesCheck = nullptr;
    SpinField* m_satellitesSpin = nullptr;
    int m_formatPointLimit = 0;

    QPushButton* m_findButton = nullptr;
    FlatSpeedButton* m_generateButton = nullptr;
};

// Lays a row out as one sentence: each control stands where it was designed unless the text
// before it runs longer in this font, then it moves right so that nothing overlaps.
void flowRow(std::initializer_list<QWidget*> row);

} // namespace kolvanto::ui
