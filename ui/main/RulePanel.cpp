#include "ui/main/RulePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "route/fitting/Devices.h"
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

    // The sentences keep their designed places inside a widget as large as they need; the box
    // scrolls it when it is smaller. Box and scroll area let the box's own background show.
    auto* boxLayout = new QVBoxLayout(m_rulesBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_rulesBox);
    m_scroll->setObjectName(QStringLiteral("SetupScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, the area scrolling to each; the area takes no focus itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("SetupContent"));
    m_content->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    boxLayout->addWidget(m_scroll);

    createRuleRows(decimalChar);
    createFittingRows(decimalChar);
    nameControls();
    nameFittingControls();
    createButtons(generateRoute);
    setTabOrder();
    connectExclusion();
    connectFitting();
    fitContent();
}

QCheckBox* RulePanel::makeCheck(const QString& name, const QString& text, const QRect& geometry)
{
    auto* check = new QCheckBox(text, m_content);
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
    auto* spin = new SpinField(minimum, maximum, step, value, QLatin1Char(decimalChar), m_content);
    spin->setObjectName(name);
    spin->setFont(windowFont(geometry.height() == 23 ? 13 : 11));
    spin->setGeometry(geometry);
    return spin;
}

QLabel* RulePanel::makeLabel(const QString& text, const QPoint& position)
{
    auto* label = new QLabel(text, m_content);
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

// The sentences that fit the route to its target, below the rules. Every one combines with the
// all-fixes mode but the shape limit (see connectExclusion).
void RulePanel::createFittingRows(char decimalChar)
{
    const char dc = decimalChar;
    m_budgetCheck = makeCheck(QStringLiteral("MaxPunkteCheck"), QStringLiteral("H\u00F6chstens "), {9, 205, 84, 17});
    m_budgetSpin = makeSpin(QStringLiteral("MaxPunkteEdit"), "MaxPts", 10, 0, dc, {94, 202, 104, 23});
    m_budgetSpin->setSpecialValueText(QStringLiteral("Formatgrenze"));
    QLabel* budgetText = makeLabel(QStringLiteral("Routenpunkte (Ger\u00E4t:"), {204, 205});
    m_deviceCombo = new QComboBox(m_content);
    m_deviceCombo->setObjectName(QStringLiteral("GeraetCombo"));
    m_deviceCombo->setFont(windowFont(13));
    // Each device with its limit, as the converter's --device list shows it.
    for (const route::fitting::Device& device : route::fitting::devices()) {
        QString caption = QString::fromUtf8(device.caption.data(), static_cast<qsizetype>(device.caption.size()));
        if (device.maxPoints > 0)
            caption += QStringLiteral(", %1").arg(device.maxPoints);
        else if (device.name != "none")
            caption += QStringLiteral(", ohne Grenze");
        m_deviceCombo->addItem(caption, device.maxPoints);
    }
    // A budget that is no device's limit (the format's own among them) shows no device.
    m_deviceCombo->setPlaceholderText(QStringLiteral("keines gew\u00E4hlt"));
    m_deviceCombo->setCurrentIndex(-1);
    m_deviceCombo->setGeometry(340, 202, m_deviceCombo->sizeHint().width(), 23);
    flowRow({m_budgetCheck, m_budgetSpin, budgetText, m_deviceCombo});
    // The bracket closes right after the list, however wide the list has become.
    makeLabel(QStringLiteral(")"), {m_deviceCombo->geometry().right() + 3, 205});

    m_shapeCheck =
        makeCheck(QStringLiteral("FormCheck"), QStringLiteral("Die Route h\u00F6chstens "), {9, 235, 150, 17});
    m_shapeSpin = makeSpin(QStringLiteral("FormEdit"), "Shape", 5, 10, dc, {160, 232, 52, 23});
    m_shapeSpin->setToolTip(
        QStringLiteral("Jede g\u00FCltige Position liegt h\u00F6chstens so viele Meter neben der Route"));
    QLabel* shapeText = makeLabel(QStringLiteral("Meter vom gefahrenen Weg abweichen lassen"), {218, 235});
    flowRow({m_shapeCheck, m_shapeSpin, shapeText});
    m_shapeRow = {m_shapeCheck, m_shapeSpin, shapeText};

    m_splitPointsCheck = makeCheck(QStringLiteral("TeilPunkteCheck"),
                                   QStringLiteral("Route in Teile zu h\u00F6chstens "), {9, 265, 190, 17});
    m_splitPointsSpin = makeSpin(QStringLiteral("TeilPunkteEdit"), "SplitPts", 10, 250, dc, {200, 262, 65, 23});
    QLabel* splitPointsText = makeLabel(QStringLiteral("Punkten aufteilen"), {271, 265});
    flowRow({m_splitPointsCheck, m_splitPointsSpin, splitPointsText});

    QLabel* splitText = makeLabel(QStringLiteral("Einen neuen Teil beginnen:"), {8, 295});
    m_splitDayCheck =
        makeCheck(QStringLiteral("TeilTagCheck"), QStringLiteral("an jedem neuen Tag"), {190, 295, 140, 17});
    m_splitGapCheck = makeCheck(QStringLiteral("TeilPauseCheck"), QStringLiteral("nach einer Pause von mehr als "),
                                {345, 295, 210, 17});
    m_splitGapSpin = makeSpin(QStringLiteral("TeilPauseEdit"), "SplitGap", 5, 60, dc, {556, 292, 52, 23});
    QLabel* splitGapUnit = makeLabel(QStringLiteral("Minuten"), {614, 295});
    flowRow({splitText, m_splitDayCheck, m_splitGapCheck, m_splitGapSpin, splitGapUnit});

    m_jumpCheck =
        makeCheck(QStringLiteral("SprungCheck"),
                  QStringLiteral("Positionen \u00FCbergehen, die einen Sprung schneller als "), {9, 325, 340, 17});
    m_jumpSpin = makeSpin(QStringLiteral("SprungEdit"), "Jump", 10, 300, dc, {350, 322, 65, 23});
    QLabel* jumpText = makeLabel(QStringLiteral("km/h verlangen"), {421, 325});
    flowRow({m_jumpCheck, m_jumpSpin, jumpText});

    m_hdopCheck =
        makeCheck(QStringLiteral("HdopCheck"), QStringLiteral("Positionen mit HDOP \u00FCber "), {9, 355, 178, 17});
    m_hdopSpin = makeSpin(QStringLiteral("HdopEdit"), "Hdop", 1, 5, dc, {188, 352, 44, 23});
    QLabel* hdopText = makeLabel(QStringLiteral("\u00FCbergehen"), {238, 355});
    m_satellitesCheck =
        makeCheck(QStringLiteral("SatCheck"), QStringLiteral("Positionen mit weniger als "), {340, 355, 178, 17});
    m_satellitesSpin = makeSpin(QStringLiteral("SatEdit"), "Sat", 1, 4, dc, {519, 352, 44, 23});
    QLabel* satellitesText = makeLabel(QStringLiteral("Satelliten \u00FCbergehen"), {569, 355});
    flowRow({m_hdopCheck, m_hdopSpin, hdopText, m_satellitesCheck, m_satellitesSpin, satellitesText});
}

namespace {

// A control's accessible name, and the whole sentence as its description where that says more.
void name(QWidget* control, const QString& text, const QString& sentence)
{
    control->setAccessibleName(text);
    if (sentence != text)
        control->setAccessibleDescription(sentence);
}

} // namespace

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

void RulePanel::nameFittingControls()
{
    const QString budget = QStringLiteral("H\u00F6chstens \u2026 Routenpunkte");
    const QString device = QStringLiteral("Ger\u00E4t, dessen Grenze die Routenpunkte begrenzt");
    const QString shape = QStringLiteral("Die Route h\u00F6chstens \u2026 Meter vom gefahrenen Weg abweichen lassen");
    const QString splitPoints = QStringLiteral("Route in Teile zu h\u00F6chstens \u2026 Punkten aufteilen");
    const QString splitDay = QStringLiteral("Einen neuen Teil beginnen an jedem neuen Tag");
    const QString splitGap = QStringLiteral("Einen neuen Teil beginnen nach einer Pause von mehr als \u2026 Minuten");
    const QString jump =
        QStringLiteral("Positionen \u00FCbergehen, die einen Sprung schneller als \u2026 km/h verlangen");
    const QString hdop = QStringLiteral("Positionen mit HDOP \u00FCber \u2026 \u00FCbergehen");
    const QString satellites = QStringLiteral("Positionen mit weniger als \u2026 Satelliten \u00FCbergehen");

    const QString budgetSentence = budget + QStringLiteral(" (Ger\u00E4t: \u2026)");
    name(m_budgetCheck, budgetSentence, budgetSentence);
    name(m_budgetSpin, budget, budgetSentence);
    name(m_deviceCombo, device, budgetSentence);
    name(m_shapeCheck, shape, shape);
    name(m_shapeSpin, shape, shape);
    name(m_splitPointsCheck, splitPoints, splitPoints);
    name(m_splitPointsSpin, splitPoints, splitPoints);
    name(m_splitDayCheck, splitDay, splitDay);
    name(m_splitGapCheck, splitGap, splitGap);
    name(m_splitGapSpin, splitGap, splitGap);
    name(m_jumpCheck, jump, jump);
    name(m_jumpSpin, jump, jump);
    name(m_hdopCheck, hdop, hdop);
    name(m_hdopSpin, hdop, hdop);
    name(m_satellitesCheck, satellites, satellites);
    name(m_satellitesSpin, satellites, satellites);
}

void RulePanel::createButtons(QAction& generateRoute)
{
    m_findButton = new QPushButton(
        QStringLiteral(" GGA Datensatz in der  NMEA Datei finden =  bei den Routenpunkten die Zeit markieren und "
                       "diesen Button dr\u00FCcken"),
        m_content);
    m_findButton->setObjectName(QStringLiteral("FindButton"));
    m_findButton->setToolTip(QStringLiteral("Um den entsprechenden GGA Datensatz in der  NMEA Datei zu finden bei den "
                                            "Routenpunkten die Zeit markieren und diesen Button dr\u00FCcken"));
    m_findButton->setFont(windowFont(11));
    m_findButton->setGeometry(16, 382, 593, 25);
    m_findButton->setVisible(false);

    m_generateButton = new FlatSpeedButton(&generateRoute, QStringLiteral("Routendaten erzeugen"), m_content);
    m_generateButton->setObjectName(QStringLiteral("RouteBerechnenBtn"));
    m_generateButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_generateButton->setIconSize(QSize(64, 64));
    m_generateButton->setFont(windowFont(13, true));
    m_generateButton->setCursor(Qt::PointingHandCursor);
    m_generateButton->setGeometry(648, 80, 177, 129);
}

// The sentences from top to bottom, each from left to right, then the find button below them.
void RulePanel::setTabOrder()
{
    const QList<QWidget*> order{m_distanceCheck, m_distanceSpin,     m_distanceSpeedSpin,   m_turnCheck,
                                m_turnSpin,      m_turnSpeedSpin,    m_stopCheck,           m_stopSpin,
                                m_timeCheck,     m_timeSpin,         m_minimumDistanceSpin, m_allFixesCheck,
                                m_budgetCheck,   m_budgetSpin,       m_deviceCombo,         m_shapeCheck,
                                m_shapeSpin,     m_splitPointsCheck, m_splitPointsSpin,     m_splitDayCheck,
                                m_splitGapCheck, m_splitGapSpin,     m_jumpCheck,           m_jumpSpin,
                                m_hdopCheck,     m_hdopSpin,         m_satellitesCheck,     m_satellitesSpin,
                                m_findButton};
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
        for (QWidget* widget : std::as_const(m_shapeRow))
            widget->setEnabled(!m_allFixesCheck->isChecked());
        if (!m_allFixesCheck->isChecked())
            return;
        for (QCheckBox* rule : {m_distanceCheck, m_turnCheck, m_stopCheck, m_timeCheck})
            rule->setChecked(false);
    });
}

// Choosing a device puts its limit into the budget field and checks the budget box; a device
// without a limit unchecks the box instead. Typing a budget shows the device it is the limit of.
void RulePanel::connectFitting()
{
    connect(m_deviceCombo, &QComboBox::activated, this, &RulePanel::chooseDevice);
    connect(m_budgetSpin, &SpinField::textChanged, this, [this] {
        showDeviceOfBudget();
        updateBudgetHint();
    });
    connect(m_budgetCheck, &QCheckBox::toggled, this, [this](bool checked) {
        // A device without a limit stays shown only while the box is unchecked.
        if (checked)
            showDeviceOfBudget();
        updateBudgetHint();
    });
    updateBudgetHint();
}

void RulePanel::chooseDevice(int index)
{
    const auto list = route::fitting::devices();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    const int limit = list[static_cast<std::size_t>(index)].maxPoints;
    if (limit <= 0) {
        m_budgetCheck->setChecked(false);
        return;
    }
    m_budgetSpin->setValue(limit);
    m_budgetCheck->setChecked(true);
    m_deviceCombo->setCurrentIndex(index); // the first device of that limit may be another one
}

void RulePanel::showDeviceOfBudget()
{
    const int budget = m_budgetSpin->value();
    const int shown = m_deviceCombo->currentIndex();
    if (shown >= 0 && m_deviceCombo->itemData(shown).toInt() == budget && budget > 0)
        return;
    int index = -1;
    if (budget > 0)
        index = m_deviceCombo->findData(budget);
    m_deviceCombo->setCurrentIndex(index);
}

// With the box checked and the budget 0, the tooltip names the limit that stands for it.
void RulePanel::updateBudgetHint()
{
    QString hint = QStringLiteral("H\u00F6chstens so viele Routenpunkte erzeugen; Formatgrenze: so viele, wie die "
                                  "Ger\u00E4te des Ausgabeformats fassen (sonst %1)")
                       .arg(route::fitting::kDefaultBudget);
    if (m_budgetCheck->isChecked() && m_budgetSpin->value() == 0) {
        const int limit = route::fitting::effectiveBudget(true, 0, m_formatPointLimit);
        hint =
            m_formatPointLimit > 0
                ? QStringLiteral("Formatgrenze: h\u00F6chstens %1 Routenpunkte (Grenze des Ausgabeformats)").arg(limit)
                : QStringLiteral("Formatgrenze: h\u00F6chstens %1 Routenpunkte (das Ausgabeformat hat keine "
                                 "eigene Grenze)")
                      .arg(limit);
    }
    m_budgetSpin->setToolTip(hint);
    m_budgetCheck->setToolTip(hint);
}

void RulePanel::setFormatPointLimit(int limit)
{
    m_formatPointLimit = limit;
    updateBudgetHint();
}

void RulePanel::setFindButtonShown(bool shown)
{
    m_findButton->setVisible(shown);
    fitContent();
}

// The scrolled widget is as large as the controls that show need, with a margin below them and a
// narrow one to their right (the designed window is just wide enough for the generate button and
// the vertical scroll bar); the scroll area scrolls when the box is smaller.
void RulePanel::fitContent()
{
    QRect used;
    for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            used |= child->geometry();
    m_content->setMinimumSize(used.right() + 1 + 6, used.bottom() + 1 + 8);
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
    rules.pointBudget = m_budgetCheck->isChecked();
    rules.maxPoints = m_budgetSpin->value();
    rules.keepShape = m_shapeCheck->isChecked();
    rules.maxDeviation = m_shapeSpin->value();
    rules.splitByPoints = m_splitPointsCheck->isChecked();
    rules.splitPoints = m_splitPointsSpin->value();
    rules.splitByDay = m_splitDayCheck->isChecked();
    rules.splitByGap = m_splitGapCheck->isChecked();
    rules.splitGapMinutes = m_splitGapSpin->value();
    rules.dropJumps = m_jumpCheck->isChecked();
    rules.maxJumpKmh = m_jumpSpin->value();
    rules.dropHighHdop = m_hdopCheck->isChecked();
    rules.maxHdop = m_hdopSpin->value();
    rules.dropFewSatellites = m_satellitesCheck->isChecked();
    rules.minSatellites = m_satellitesSpin->value();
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
    m_budgetCheck->setChecked(rules.pointBudget);
    m_budgetSpin->setValue(rules.maxPoints);
    m_shapeCheck->setChecked(rules.keepShape);
    m_shapeSpin->setValue(rules.maxDeviation);
    m_splitPointsCheck->setChecked(rules.splitByPoints);
    m_splitPointsSpin->setValue(rules.splitPoints);
    m_splitDayCheck->setChecked(rules.splitByDay);
    m_splitGapCheck->setChecked(rules.splitByGap);
    m_splitGapSpin->setValue(rules.splitGapMinutes);
    m_jumpCheck->setChecked(rules.dropJumps);
    m_jumpSpin->setValue(rules.maxJumpKmh);
    m_hdopCheck->setChecked(rules.dropHighHdop);
    m_hdopSpin->setValue(rules.maxHdop);
    m_satellitesCheck->setChecked(rules.dropFewSatellites);
    m_satellitesSpin->setValue(rules.minSatellites);
}

void RulePanel::setDecimalSeparator(char decimalChar)
{
    for (SpinField* spin : m_rulesBox->findChildren<SpinField*>())
        spin->setDecimalSeparator(QLatin1Char(decimalChar));
}

} // namespace kolvanto::ui
