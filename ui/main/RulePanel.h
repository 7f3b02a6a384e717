#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <initializer_list>

#include "core/RuleSettings.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QString;
class QWidget;

namespace kolvanto::ui {

class FlatSpeedButton;
class SpinField;

// The rule panel below the memos: one sentence per rule with its check box and spin fields, the
// find button and the big generate button. Checking the all-fixes box unchecks the four rule
// boxes, and checking a rule box unchecks the all-fixes box.
class RulePanel : public QObject {
    Q_OBJECT

public:
    // Creates the panel inside the window's vertical splitter; the generate button runs the
    // action. Spin fields show decimals with the separator given.
    RulePanel(QSplitter& parent, QAction& generateRoute, char decimalChar);

    QFrame* panel() const { return m_panel; }
    QFrame* rulesBox() const { return m_rulesBox; }
    QPushButton* findButton() const { return m_findButton; }

    // The rule controls as they read now, and set all at once. The boxes are set in the order of
    // the sentences under the exclusion rule, so a checked all-fixes box wins.
    core::RuleSettings rules() const;
    void setRules(const core::RuleSettings& rules);

    void setDecimalSeparator(char decimalChar);

private:
    void createRuleRows(char decimalChar);
    void nameControls();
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
    QPushButton* m_findButton = nullptr;
    FlatSpeedButton* m_generateButton = nullptr;
};

// Lays a row out as one sentence: each control stands where it was designed unless the text
// before it runs longer in this font, then it moves right so that nothing overlaps.
void flowRow(std::initializer_list<QWidget*> row);

} // namespace kolvanto::ui
