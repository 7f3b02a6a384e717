#include "ui/main/RulePanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "settings/SettingsKeys.h"
#include "ui/widgets/FlatSpeedButton.h"
#include "ui/widgets/SpinField.h"
#include "ui/widgets/WindowFont.h"

namespace kolvanto::ui {

void flowRow(std::initializer_list<QWidget*> row)
{
    int right = 0;
    for (QWidget* widget : row) {
        if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->resize(std::max(check->width(), check->sizeHint().width()), check->height());
        if (widget->x() < right + 2)
            widget->move(right + 2, widget->y());
        right = widget->geometry().right() + 1;
    }
}

RulePanel::RulePanel(QSplitter& parent, QAction& generateRoute, char decimalChar) : QObject(&parent)
{
    m_panel = new QFrame(&parent);
    m_panel->setObjectName(QStringLiteral("FlatPanel3"));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption =
        captionPanel(QStringLiteral("FlatPanel2"),
                     QStringLiteral("Die Routenpunkte werden nach den unten stehenden Vorgaben erzeugt."), m_panel);
    m_rulesBox = new QFrame(m_panel);
    m_rulesBox->setObjectName(QStringLiteral("SetupBox"));
    layout->addWidget(m_caption);
    layout->addWidget(m_rulesBox, 1);

    createRuleRows(decimalChar);
    nameControls();
    createButtons(generateRoute);
    setTabOrder();
    connectExclusion();
}

QCheckBox* RulePanel::makeCheck(const QString& name, const QString& text, const QRect& geometry)
{
    auto* check = new QCheckBox(text, m_rulesBox);
    check->setObjectName(name);
    check->setFont(windowFont(13));
    check->setGeometry(geometry);
    return check;
}

// Spin ranges come from the settings table, which clamps the stored values to the same bounds.
SpinField* RulePanel::makeSpin(const QString& name, const char* settingsKey, int step, int value, char decimalChar,
                               const QRect& geometry)
{
    const settings::SettingsKey* key = settings::findSettingsKey("Setup", settingsKey);
    const int minimum = key ? key->minimum : 0;
    const int maximum = key ? key->maximum : 0;
    auto* spin = new SpinField(minimum, maximum, step, value, QLatin1Char(decimalChar), m_rulesBox);
    spin->setObjectName(name);
    spin->setFont(windowFont(geometry.height() == 23 ? 13 : 11));
    spin->setGeometry(geometry);
    return spin;
}

QLabel* RulePanel::makeLabel(const QString& text, const QPoint& position)
{
    auto* label = new QLabel(text, m_rulesBox);
    label->setFont(windowFont(13));
    label->move(position);
    label->adjustSize();
    return label;
}

void RulePanel::createRuleRows(char decimalChar)
{
    const char dc = decimalChar;
    m_distanceCheck = makeCheck(QStringLiteral("MeterCheck"), QStringLiteral(" Alle "), {9, 15, 46, 17});
    m_distanceSpin = makeSpin(QStringLiteral("MeterSpin"), "DiM", 1000, 1000, dc, {57, 12, 65, 23});
    m_distanceSpin->setToolTip(QStringLiteral("Alle x Meter einen Routenpunkt erzeugen"));
    QLabel* distanceText =
        makeLabel(QStringLiteral("Meter einen Routenpunkt erzeugen wenn, die Geschwindigkeit weniger als "), {129, 15});
    m_distanceSpeedSpin = makeSpin(QStringLiteral("MeterSpeedEdit"), "DiK", 10, 70, dc, {572, 12, 52, 23});
    QLabel* distanceUnit = makeLabel(QStringLiteral("KmH betr\u00E4gt"), {628, 15});
    flowRow({m_distanceCheck, m_distanceSpin, distanceText, m_distanceSpeedSpin, distanceUnit});

    m_turnCheck =
        makeCheck(QStringLiteral("GradCheck"), QStringLiteral("Bei einem Richtungswechsel ab "), {9, 50, 207, 17});
    m_turnSpin = makeSpin(QStringLiteral("GradEdit"), "RwG", 5, 75, dc, {217, 48, 44, 23});
    QLabel* turnText =
        makeLabel(QStringLiteral("Grad einen Routenpunkt erzeugen wenn, die Geschwindigkeit mehr als "), {266, 50});
    m_turnSpeedSpin = makeSpin(QStringLiteral("GradSpeedEdit"), "RwK", 10, 10, dc, {686, 48, 52, 23});
    QLabel* turnUnit = makeLabel(QStringLiteral("KmH betr\u00E4gt"), {742, 50});
    flowRow({m_turnCheck, m_turnSpin, turnText, m_turnSpeedSpin, turnUnit});

    m_stopCheck = makeCheck(QStringLiteral("PauseCheck"), QStringLiteral("Bei einem Stopp ab"), {9, 80, 137, 17});
    m_stopSpin = makeSpin(QStringLiteral("PauseEdit"), "Stop", 1, 3, dc, {146, 78, 52, 23});
    QLabel* stopText =
        makeLabel(QStringLiteral("Minuten einen Routenpunkt erzeugen. ( = Pausen erfassen )"), {204, 80});
    flowRow({m_stopCheck, m_stopSpin, stopText});

    m_timeCheck = makeCheck(QStringLiteral("ZeitCheck"), QStringLiteral("Alle "), {9, 110, 41, 17});
    m_timeSpin = makeSpin(QStringLiteral("ZeitSpin"), "Sek", 10, 10, dc, {52, 110, 65, 20});
    QLabel* timeText = makeLabel(QStringLiteral("Sekunden einen Routenpunkt erzeugen"), {122, 110});
    flowRow({m_timeCheck, m_timeSpin, timeText});

    QLabel* minimumDistanceText = makeLabel(QStringLiteral("Einen Mindestabstand von"), {8, 142});
    m_minimumDistanceSpin = makeSpin(QStringLiteral("MinDistEdit"), "MinDist", 10, 50, dc, {172, 140, 52, 20});
    QLabel* minimumDistanceUnit =
        makeLabel(QStringLiteral("Metern zwischen benachbarten Routenpunkten einhalten "), {228, 142});
    flowRow({minimumDistanceText, m_minimumDistanceSpin, minimumDistanceUnit});

    m_allFixesCheck = makeCheck(QStringLiteral("AllGGACheck"),
                                QStringLiteral("Aus allen g\u00FCltigen GGA Positionsdaten einen Routenpunkt erzeugen"),
                                {8, 172, 441, 18});
    flowRow({m_allFixesCheck});
    m_distanceCheck->setChecked(true);
    m_turnCheck->setChecked(true);
    m_stopCheck->setChecked(true);
}

// A screen reader reads each control by its sentence, the numbers left out ("…"): a check box by
// its whole sentence, a spin field by the part it stands in, with the whole sentence as its
// description. The boxes' own captions ("Alle") would not tell them apart.
void RulePanel::nameControls()
{
    const QString distance = QStringLiteral("Alle \u2026 Meter einen Routenpunkt erzeugen");
    const QString slowerThan = QStringLiteral("wenn die Geschwindigkeit weniger als \u2026 km/h betr\u00E4gt");
    const QString turn = QStringLiteral("Bei einem Richtungswechsel ab \u2026 Grad einen Routenpunkt erzeugen");
    const QString fasterThan = QStringLiteral("wenn die Geschwindigkeit mehr als \u2026 km/h betr\u00E4gt");
    const QString stop = QStringLiteral("Bei einem Stopp ab \u2026 Minuten einen Routenpunkt erzeugen");
    const QString time = QStringLiteral("Alle \u2026 Sekunden einen Routenpunkt erzeugen");
    const QString minimumDistance =
        QStringLiteral("Einen Mindestabstand von \u2026 Metern zwischen benachbarten Routenpunkten einhalten");
    const QString distanceSentence = distance + QStringLiteral(", ") + slowerThan;
    const QString turnSentence = turn + QStringLiteral(", ") + fasterThan;

    const auto name = [](QWidget* control, const QString& text, const QString& sentence) {
        control->setAccessibleName(text);
        if (sentence != text)
            control->setAccessibleDescription(sentence);
    };
    name(m_distanceCheck, distanceSentence, distanceSentence);
    name(m_distanceSpin, distance, distanceSentence);
    name(m_distanceSpeedSpin, slowerThan, distanceSentence);
    name(m_turnCheck, turnSentence, turnSentence);
    name(m_turnSpin, turn, turnSentence);
    name(m_turnSpeedSpin, fasterThan, turnSentence);
    name(m_stopCheck, stop + QStringLiteral(" (Pausen erfassen)"), stop + QStringLiteral(" (Pausen erfassen)"));
    name(m_stopSpin, stop, stop + QStringLiteral(" (Pausen erfassen)"));
    name(m_timeCheck, time, time);
    name(m_timeSpin, time, time);
    name(m_minimumDistanceSpin, minimumDistance, minimumDistance);
    name(m_allFixesCheck, m_allFixesCheck->text(), m_allFixesCheck->text());
}

void RulePanel::createButtons(QAction& generateRoute)
{
    m_findButton = new QPushButton(
        QStringLiteral(" GGA Datensatz in der  NMEA Datei finden =  bei den Routenpunkten die Zeit markieren und "
                       "diesen Button dr\u00FCcken"),
        m_rulesBox);
    m_findButton->setObjectName(QStringLiteral("FindButton"));
    m_findButton->setToolTip(QStringLiteral("Um den entsprechenden GGA Datensatz in der  NMEA Datei zu finden bei den "
                                            "Routenpunkten die Zeit markieren und diesen Button dr\u00FCcken"));
    m_findButton->setFont(windowFont(11));
    m_findButton->setGeometry(16, 192, 593, 25);
    m_findButton->setVisible(false);

    m_generateButton = new FlatSpeedButton(&generateRoute, QStringLiteral("Routendaten erzeugen"), m_rulesBox);
    m_generateButton->setObjectName(QStringLiteral("RouteBerechnenBtn"));
    m_generateButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_generateButton->setIconSize(QSize(64, 64));
    m_generateButton->setFont(windowFont(13, true));
    m_generateButton->setCursor(Qt::PointingHandCursor);
    m_generateButton->setGeometry(648, 80, 177, 129);
}

void RulePanel::setTabOrder()
{
    const QList<QWidget*> order{m_distanceCheck,       m_distanceSpin,  m_distanceSpeedSpin, m_turnCheck, m_turnSpin,
                                m_turnSpeedSpin,       m_stopCheck,     m_stopSpin,          m_timeCheck, m_timeSpin,
                                m_minimumDistanceSpin, m_allFixesCheck, m_findButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Only a box that becomes checked changes the others, so the handlers that those changes run
// change nothing further.
void RulePanel::connectExclusion()
{
    for (QCheckBox* rule : {m_distanceCheck, m_turnCheck, m_stopCheck, m_timeCheck}) {
        connect(rule, &QCheckBox::toggled, this, [this, rule] {
            if (rule->isChecked())
                m_allFixesCheck->setChecked(false);
        });
    }
    connect(m_allFixesCheck, &QCheckBox::toggled, this, [this] {
        if (!m_allFixesCheck->isChecked())
            return;
        for (QCheckBox* rule : {m_distanceCheck, m_turnCheck, m_stopCheck, m_timeCheck})
            rule->setChecked(false);
    });
}

core::RuleSettings RulePanel::rules() const
{
    core::RuleSettings rules;
    rules.distanceRule = m_distanceCheck->isChecked();
    rules.distanceMetres = m_distanceSpin->value();
    rules.distanceMaxSpeed = m_distanceSpeedSpin->value();
    rules.turnRule = m_turnCheck->isChecked();
    rules.turnDegrees = m_turnSpin->value();
    rules.turnMinSpeed = m_turnSpeedSpin->value();
    rules.stopRule = m_stopCheck->isChecked();
    rules.stopMinutes = m_stopSpin->value();
    rules.timeRule = m_timeCheck->isChecked();
    rules.timeSeconds = m_timeSpin->value();
    rules.minimumDistance = m_minimumDistanceSpin->value();
    rules.allFixes = m_allFixesCheck->isChecked();
    return rules;
}

void RulePanel::setRules(const core::RuleSettings& rules)
{
    m_distanceCheck->setChecked(rules.distanceRule);
    m_distanceSpin->setValue(rules.distanceMetres);
    m_distanceSpeedSpin->setValue(rules.distanceMaxSpeed);
    m_turnCheck->setChecked(rules.turnRule);
    m_turnSpin->setValue(rules.turnDegrees);
    m_turnSpeedSpin->setValue(rules.turnMinSpeed);
    m_stopCheck->setChecked(rules.stopRule);
    m_stopSpin->setValue(rules.stopMinutes);
    m_timeCheck->setChecked(rules.timeRule);
    m_timeSpin->setValue(rules.timeSeconds);
    m_minimumDistanceSpin->setValue(rules.minimumDistance);
    m_allFixesCheck->setChecked(rules.allFixes);
}

void RulePanel::setDecimalSeparator(char decimalChar)
{
    for (SpinField* spin : m_rulesBox->findChildren<SpinField*>())
        spin->setDecimalSeparator(QLatin1Char(decimalChar));
}

} // namespace kolvanto::ui
