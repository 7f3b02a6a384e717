#include "ui/main/WindowActions.h"

#include "route/OutputFormats.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "ui/widgets/FlatSpeedButton.h"

namespace kolvanto::ui {

namespace {

QAction* makeAction(QMainWindow& window, const QString& name, const QString& text, const QString& icon,
                    const QKeySequence& shortcut)
{
    auto* action = new QAction(text, &window);
    action->setObjectName(name);
    if (!icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    action->setShortcut(shortcut);
    // Shortcuts work anywhere in the window, menu bar or not.
    window.addAction(action);
    return action;
}

void createActions(QMainWindow& window, WindowActions& actions)
{
    actions.openLog = makeAction(window, QStringLiteral("LoadNMEA"), QStringLiteral("NMEA GPS Log Datei laden"),
                                 QStringLiteral("open"), QKeySequence(Qt::CTRL | Qt::Key_L));
    actions.openLog->setToolTip(QStringLiteral("NMEA GPS Daten laden"));
    actions.saveRoute = makeAction(window, QStringLiteral("SaveNavi"), QStringLiteral("GPS Routendaten speichern"),
                                   QStringLiteral("save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    actions.saveRoute->setToolTip(QStringLiteral("Routendaten speichern"));
    actions.saveRoute->setEnabled(false);
    actions.showMap = makeAction(window, QStringLiteral("KarteAnzeigen"), QStringLiteral("Karte anzeigen"),
                                 QStringLiteral("map"), QKeySequence(Qt::CTRL | Qt::Key_K));
    actions.showMap->setToolTip(QStringLiteral("Strecke und Routenpunkte auf der Karte zeigen"));
    actions.print = makeAction(window, QStringLiteral("Print"), QStringLiteral("Drucken"), QStringLiteral("print"),
                               QKeySequence(Qt::CTRL | Qt::Key_P));
    actions.print->setToolTip(QStringLiteral("Datei Drucken"));
    actions.quit =
        makeAction(window, QStringLiteral("ProgammEnde"), QStringLiteral("Beenden"), QStringLiteral("exit"), {});
    actions.generateRoute = makeAction(window, QStringLiteral("Route"), QStringLiteral("Routendaten erzeugen"),
                                       QStringLiteral("route"), QKeySequence(Qt::CTRL | Qt::Key_R));
    actions.generateRoute->setToolTip(QStringLiteral("Routendaten erzeugen"));
    actions.generateRoute->setEnabled(false);

    actions.undo = makeAction(window, QStringLiteral("EditUndo1"), QStringLiteral("&R\u00FCckg\u00E4ngig"),
                              QStringLiteral("undo"), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    actions.cut = makeAction(window, QStringLiteral("EditCut1"), QStringLiteral("&Ausschneiden"), QStringLiteral("cut"),
                             QKeySequence(Qt::CTRL | Qt::Key_X));
    actions.copy = makeAction(window, QStringLiteral("EditCopy1"), QStringLiteral("&Kopieren"), QStringLiteral("copy"),
                              QKeySequence(Qt::CTRL | Qt::Key_C));
    actions.paste = makeAction(window, QStringLiteral("EditPaste1"), QStringLiteral("&Einf\u00FCgen"),
                               QStringLiteral("paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    actions.deleteSelection = makeAction(window, QStringLiteral("EditDelete1"), QStringLiteral("&L\u00F6schen"),
                                         QStringLiteral("delete"), QKeySequence(Qt::Key_Delete));
    actions.selectAll = makeAction(window, QStringLiteral("EditSelectAll1"), QStringLiteral("Alles &markieren"),
                                   QStringLiteral("selectall"), {});
    for (const auto& [edit, command] : actions.editCommands())
        edit->setEnabled(false);
}

void createMenus(QMainWindow& window, WindowActions& actions)
{
    QMenuBar* menuBar = window.menuBar();
    QMenu* file = menuBar->addMenu(QStringLiteral("Datei"));
    file->setObjectName(QStringLiteral("Datei1"));
    file->addActions({actions.openLog, actions.saveRoute});
    file->addSeparator();
    file->addAction(actions.showMap);
    file->addSeparator();
    file->addAction(actions.print);
    file->addSeparator();
    file->addAction(actions.quit);

    QMenu* edit = menuBar->addMenu(QStringLiteral("Bearbeiten"));
    edit->setObjectName(QStringLiteral("Bearbeiten1"));
    edit->addAction(actions.undo);
    edit->addSeparator();
    edit->addActions({actions.cut, actions.copy, actions.paste, actions.deleteSelection, actions.selectAll});
    edit->addSeparator();
    edit->addAction(actions.generateRoute);

    QMenu* options = menuBar->addMenu(QStringLiteral("Optionen"));
    options->setObjectName(QStringLiteral("Optionen1"));
    QMenu* format = options->addMenu(QStringLiteral("Ausgabeformat"));
    format->setObjectName(QStringLiteral("Ausgabeformat1"));
    for (const route::FormatRow& row : route::outputFormats()) {
        QAction* item = format->addAction(QString::fromUtf8(row.menuCaption.data(), row.menuCaption.size()));
        item->setObjectName(QString::fromUtf8(row.objectName.data(), row.objectName.size()));
        item->setCheckable(true);
        actions.formats.push_back(item);
    }
    actions.formats.front()->setChecked(true);
    actions.pointInfo = options->addAction(QStringLiteral("Routepunkte Info ausgeben"));
    actions.pointInfo->setObjectName(QStringLiteral("RPInfo"));
    actions.pointInfo->setCheckable(true);
    options->addSeparator();
    actions.errorMessages = options->addAction(QStringLiteral("Fehlermeldungen ausgeben"));
    actions.errorMessages->setObjectName(QStringLiteral("Fehlermeldung"));
    actions.errorMessages->setCheckable(true);
    actions.errorMessages->setVisible(false);
    actions.gnssReading = options->addAction(QStringLiteral("GNSS-Empf\u00E4nger von heute"));
    actions.gnssReading->setObjectName(QStringLiteral("GnssData"));
    actions.gnssReading->setCheckable(true);

    QMenu* help = menuBar->addMenu(QStringLiteral("Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    actions.showManual = help->addAction(QStringLiteral("Bedienungsanleitung anzeigen"));
    actions.showManual->setObjectName(QStringLiteral("Bedienungsanleitunganzeigen1"));
    actions.showAbout = help->addAction(QStringLiteral("Info...."));
    actions.showAbout->setObjectName(QStringLiteral("Info1"));
}

void createToolBar(QMainWindow& window, WindowActions& actions)
{
    QToolBar* toolBar = window.addToolBar(QStringLiteral("ToolBar1"));
    actions.toolBar = toolBar;
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setFixedHeight(25);
    toolBar->setIconSize(QSize(18, 18));
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto addButton = [toolBar](const QString& name, QAction* action, const QString& hint, int width) {
        auto* button = new FlatSpeedButton(action, hint, toolBar);
        button->setObjectName(name);
        button->setFixedSize(width, 25);
        toolBar->addWidget(button);
    };
    auto addGap = [toolBar] {
        auto* gap = new QWidget(toolBar);
        gap->setFixedSize(8, 25);
        toolBar->addWidget(gap);
    };
    addButton(QStringLiteral("FlatSpeedButton1"), actions.openLog, QStringLiteral("NMEA GPS Daten laden"), 25);
    addButton(QStringLiteral("SaveBtn"), actions.saveRoute, QStringLiteral("Routendaten speichern"), 25);
    addButton(QStringLiteral("FlatSpeedButton2"), actions.print, {}, 25);
    addGap();
    addButton(QStringLiteral("FlatSpeedButton4"), actions.cut, {}, 25);
    addButton(QStringLiteral("FlatSpeedButton5"), actions.copy, {}, 25);
    addButton(QStringLiteral("FlatSpeedButton6"), actions.paste, {}, 25);
    addButton(QStringLiteral("FlatSpeedButton7"), actions.deleteSelection, {}, 25);
    addGap();
    addButton(QStringLiteral("FlatSpeedButton3"), actions.generateRoute, QStringLiteral("Routendaten erzeugen"), 26);
    addButton(QStringLiteral("KarteBtn"), actions.showMap, QStringLiteral("Karte anzeigen"), 25);
}

} // namespace

WindowActions WindowActions::create(QMainWindow& window)
{
    WindowActions actions;
    createActions(window, actions);
    createMenus(window, actions);
    createToolBar(window, actions);
    return actions;
}

std::array<std::pair<QAction*, EditCommand>, 6> WindowActions::editCommands() const
{
    return {{{undo, EditCommand::Undo},
             {cut, EditCommand::Cut},
             {copy, EditCommand::Copy},
             {paste, EditCommand::Paste},
             {deleteSelection, EditCommand::Delete},
             {selectAll, EditCommand::SelectAll}}};
}

} // namespace kolvanto::ui
