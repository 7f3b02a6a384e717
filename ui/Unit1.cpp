/*
 * Builds the main window in code and ties its controls to the handlers that load a log, make a
 * route and save it. Actions are made first and then shared by menus, tool bar and the large route
 * button. Two nested splitters hold the log and route memos above a panel of rule controls. The
 * rule boxes keep themselves consistent through their toggled signals, and ruleSettings() turns
 * the whole panel into one plain value for the conversion. Errors pass through m_dialogs, also
 * those of the help page, which loads its manual while this window is still being constructed.
 */
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/LocaleChars.h"
#include "settings/SettingsKeys.h"
#include "ui/About.h"
#include "ui/ApplicationError.h"
#include "ui/FlatSpeedButton.h"
#include "ui/HilfeUnit.h"
#include "ui/SpinField.h"
#include "ui/TextCodec.h"

// Resources of a static library must be registered by name, outside any namespace.
static void initKolvantoResources()
{
    // Without this call the linker may leave the resource data out, and the ":/icons/" paths used
    // below would find nothing.
    Q_INIT_RESOURCE(kolvanto);
}

namespace kolvanto::ui {

namespace {

// Pixel sizes. The two area sizes are starting values for the splitters, which the user can drag;
// the caption height and the handle width stay fixed.
constexpr int kMemoAreaHeight = 340;
constexpr int kCaptionHeight = 25;
constexpr int kSplitterWidth = 5;
constexpr int kLogFrameWidth = 440;

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& fontFamilies()
{
    // Free families with the metrics of the classic dialog font first.
    static const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

// The size is in pixels, not points, so that text keeps its proportion to the fixed pixel
// rectangles of the setup rows whatever the screen's DPI is. Qt tries the families in list order
// and takes the next one when a family is not installed.
QFont windowFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies(fontFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Makes a folder ready for a file name to be appended directly, as settingsPath() does: "/opt/app"
// becomes "/opt/app/", while "/opt/app/" stays as it is. Native separators are converted first, so
// that the test for one closing character is enough.
QString withTrailingSeparator(const QString& folder)
{
    QString dir = QDir::fromNativeSeparators(folder);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QLabel* captionPanel(const QString& name, const QString& text, QWidget* parent)
{
    auto* panel = new QLabel(text, parent);
    panel->setObjectName(name);
    panel->setFont(windowFont(13, true));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFixedHeight(kCaptionHeight);
    return panel;
}

QPlainTextEdit* memo(const QString& name, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    // Without wrapping each line of the log or route takes exactly one row. The scroll bars are
    // hidden, but the view still follows the text cursor and the mouse wheel.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A file dropped onto a memo loads the log instead of inserting its name.
    edit->setAcceptDrops(false);
    return edit;
}

// Stacks a caption above its content. Adding the two widgets to the layout makes the frame their
// parent, so callers can create them without one and the frame then deletes them. The caption has
// a fixed height, so the content gets all remaining space.
QFrame* frameWithCaption(const QString& name, QLabel* caption, QWidget* content, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption);
    layout->addWidget(content, 1);
    return frame;
}

} // namespace

// The order of the calls matters: actions exist before the menus and buttons that show them, the
// memo area before the setup area that completes its splitter, and all controls before signals are
// connected. The dialogs object must not be null, because showApplicationError() uses it unchecked
// and a missing manual can call that before the constructor ends.
TForm1::TForm1(const QString& programDir, std::unique_ptr<DialogSeam> dialogs, QWidget* parent)
    : QMainWindow(parent), m_dialogs(std::move(dialogs)), ProgramDir(withTrailingSeparator(programDir))
{
    // Must precede the first icon, which is the window icon just below.
    initKolvantoResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kolvanto - NMEA-Log in Routendaten umwandeln"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/kolvanto.svg")));
    setFont(windowFont(11));
    // The memos refuse drops themselves, so a file dropped over one of them is offered to the
    // window instead.
    setAcceptDrops(true);

    createActions();
    createMenus();
    createToolBar();
    createMemoArea();
    createSetupArea();
    createStatusBar();
    applyStyle();
    setTabOrderOfSetup();
    // Connected after the check boxes and menu marks have received their starting states, so
    // setting those does not run the click handlers on a half-built window.
    connectSignals();

    resize(846, 689);
    move(116, 151);
    FormCreate();
    createHelpWindows();
}

TForm1::~TForm1()
{
    // Deleting the child widgets moves the focus; the application must not report that to a
    // window that is already half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The clipboard belongs to the application and outlives this window. With neither signal nor
    // slot named, the call removes every connection from it to this object.
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
}

QString TForm1::settingsPath() const
{
    // ProgramDir ends in a separator, which the constructor sees to, so the name can follow
    // directly.
    return ProgramDir + QStringLiteral("Kolvanto.Ini");
}

void TForm1::FormCreate()
{
    NMEADaten->clear();
    Navi->clear();
    // A pattern, not a file. The same goes for RouteFileName below, so a name that is not empty
    // does not prove that a log was loaded or a route saved.
    LogFileName = QStringLiteral("*.txt");
    core::takeUserLocale(m_options);
    m_options.showInfo = false;
    kolvanto::m_options.format = core::OutputFormat::MN42;
    RouteFileName = QStringLiteral("*.rte");
    ConfirmedFormat = 1;
    setNaviCaption();
}

// The program's start order: the main window first, then the help page, which reads the manual
// now and reports a missing one before the window is shown, then the about box.
void TForm1::createHelpWindows()
{
    // The lambda gives the page this window's reporter, so a missing manual is shown through
    // m_dialogs like other errors. The page is a child of this window, which therefore deletes it.
    HilfeSeite = new THilfeSeite(
        ProgramDir, [this](const QString& message) { showApplicationError(message); }, this);
    AboutBox = new TAboutBox(this);
}

QAction* TForm1::makeAction(const QString& name, const QString& text, const QString& icon, const QKeySequence& shortcut)
{
    // The icon is a bare resource name: "open" becomes ":/icons/open.svg". An empty name leaves
    // the action without an icon, and an empty key sequence leaves it without a shortcut.
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!icon.isEmpty())
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    action->setShortcut(shortcut);
    // Shortcuts work anywhere in the window, menu bar or not.
    addAction(action);
    return action;
}

void TForm1::createActions()
{
    LoadNMEA = makeAction(QStringLiteral("LoadNMEA"), QStringLiteral("NMEA GPS Log Datei laden"),
                          QStringLiteral("open"), QKeySequence(Qt::CTRL | Qt::Key_L));
    LoadNMEA->setToolTip(QStringLiteral("NMEA GPS Daten laden"));
    SaveNavi = makeAction(QStringLiteral("SaveNavi"), QStringLiteral("GPS Routendaten speichern"),
                          QStringLiteral("save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveNavi->setToolTip(QStringLiteral("Routendaten speichern"));
    // There is no route to save yet. Route is disabled below for the same kind of reason, as no
    // log has been loaded.
    SaveNavi->setEnabled(false);
    Print = makeAction(QStringLiteral("Print"), QStringLiteral("Drucken"), QStringLiteral("print"),
                       QKeySequence(Qt::CTRL | Qt::Key_P));
    Print->setToolTip(QStringLiteral("Datei Drucken"));
    ProgammEnde = makeAction(QStringLiteral("ProgammEnde"), QStringLiteral("Beenden"), QStringLiteral("exit"), {});
    Route = makeAction(QStringLiteral("Route"), QStringLiteral("Routendaten erzeugen"), QStringLiteral("route"),
                       QKeySequence(Qt::CTRL | Qt::Key_R));
    Route->setToolTip(QStringLiteral("Routendaten erzeugen"));
    Route->setEnabled(false);

    EditUndo1 = makeAction(QStringLiteral("EditUndo1"), QStringLiteral("&R\u00FCckg\u00E4ngig"), QStringLiteral("undo"),
                           QKeySequence(Qt::ALT | Qt::Key_Backspace));
    EditCut1 = makeAction(QStringLiteral("EditCut1"), QStringLiteral("&Ausschneiden"), QStringLiteral("cut"),
                          QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy1 = makeAction(QStringLiteral("EditCopy1"), QStringLiteral("&Kopieren"), QStringLiteral("copy"),
                           QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste1 = makeAction(QStringLiteral("EditPaste1"), QStringLiteral("&Einf\u00FCgen"), QStringLiteral("paste"),
                            QKeySequence(Qt::CTRL | Qt::Key_V));
    EditDelete1 = makeAction(QStringLiteral("EditDelete1"), QStringLiteral("&L\u00F6schen"), QStringLiteral("delete"),
                             QKeySequence(Qt::Key_Delete));
    EditSelectAll1 = makeAction(QStringLiteral("EditSelectAll1"), QStringLiteral("Alles &markieren"),
                                QStringLiteral("selectall"), {});
    // Menu entry, tool button and shortcut share one action, so disabling it here covers them
    // together. Later changes of state should also go to the action, not to a single button.
    for (QAction* edit : {EditUndo1, EditCut1, EditCopy1, EditPaste1, EditDelete1, EditSelectAll1})
        edit->setEnabled(false);
}

void TForm1::createMenus()
{
    QMenu* datei = menuBar()->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    datei->addActions({LoadNMEA, SaveNavi});
    datei->addSeparator();
    datei->addAction(Print);
    datei->addSeparator();
    datei->addAction(ProgammEnde);

    QMenu* bearbeiten = menuBar()->addMenu(QStringLiteral("Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("Bearbeiten1"));
    bearbeiten->addAction(EditUndo1);
    bearbeiten->addSeparator();
    bearbeiten->addActions({EditCut1, EditCopy1, EditPaste1, EditDelete1, EditSelectAll1});
    bearbeiten->addSeparator();
    bearbeiten->addAction(Route);

    QMenu* optionen = menuBar()->addMenu(QStringLiteral("Optionen"));
    optionen->setObjectName(QStringLiteral("Optionen1"));
    QMenu* format = optionen->addMenu(QStringLiteral("Ausgabeformat"));
    format->setObjectName(QStringLiteral("Ausgabeformat1"));
    MN42Data = format->addAction(QStringLiteral("Navigon Mobile Navigator MN|4.2"));
    AutoData = format->addAction(QStringLiteral("Microsoft AutoRoute ab Vers.2002"));
    CSVData = format->addAction(QStringLiteral("Routendaten f\u00FCr Tabellen ausgeben"));
    MN42Data->setObjectName(QStringLiteral("MN42Data"));
    AutoData->setObjectName(QStringLiteral("AutoData"));
    CSVData->setObjectName(QStringLiteral("CSVData"));
    // No action group joins these three, so Qt does not clear the other marks when one is clicked.
    // Code that changes the output format has to set all three marks itself.
    for (QAction* item : {MN42Data, AutoData, CSVData})
        item->setCheckable(true);
    MN42Data->setChecked(true);
    RPInfo = optionen->addAction(QStringLiteral("Routepunkte Info ausgeben"));
    RPInfo->setObjectName(QStringLiteral("RPInfo"));
    RPInfo->setCheckable(true);
    optionen->addSeparator();
    Fehlermeldung = optionen->addAction(QStringLiteral("Fehlermeldungen ausgeben"));
    Fehlermeldung->setObjectName(QStringLiteral("Fehlermeldung"));
    Fehlermeldung->setCheckable(true);
    // The entry is hidden but can still be checked from code. The separator above it is then the
    // last visible item, and QMenu does not draw a separator at the end.
    Fehlermeldung->setVisible(false);

    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
    hilfe->setObjectName(QStringLiteral("Hilfe1"));
    QAction* manual = hilfe->addAction(QStringLiteral("Bedienungsanleitung anzeigen"));
    manual->setObjectName(QStringLiteral("Bedienungsanleitunganzeigen1"));
    // This action and the next are local variables, not members, so they are connected here and
    // not in connectSignals().
    connect(manual, &QAction::triggered, this, &TForm1::Bedienungsanleitunganzeigen1Click);
    QAction* info = hilfe->addAction(QStringLiteral("Info...."));
    info->setObjectName(QStringLiteral("Info1"));
    connect(info, &QAction::triggered, this, &TForm1::Info1Click);
}

void TForm1::createToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // The same height as the buttons and gaps added below; a change has to be made in all of them.
    ToolBar1->setFixedHeight(25);
    ToolBar1->setIconSize(QSize(18, 18));
    // Otherwise a right click would open the main window's own menu, in which the user could hide
    // the tool bar. PreventContextMenu also keeps the click from being passed on to the window.
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    auto addButton = [this](const QString& name, QAction* action, const QString& hint, int width) {
        auto* button = new FlatSpeedButton(action, hint, ToolBar1);
        button->setObjectName(name);
        button->setFixedSize(width, 25);
        ToolBar1->addWidget(button);
    };
    // A plain widget of fixed width serves as the space between groups, so no separator line of
    // the style is drawn.
    auto addGap = [this] {
        auto* gap = new QWidget(ToolBar1);
        gap->setFixedSize(8, 25);
        ToolBar1->addWidget(gap);
    };
    addButton(QStringLiteral("FlatSpeedButton1"), LoadNMEA, QStringLiteral("NMEA GPS Daten laden"), 25);
    addButton(QStringLiteral("SaveBtn"), SaveNavi, QStringLiteral("Routendaten speichern"), 25);
    addButton(QStringLiteral("FlatSpeedButton2"), Print, {}, 25);
    addGap();
    addButton(QStringLiteral("FlatSpeedButton4"), EditCut1, {}, 25);
    addButton(QStringLiteral("FlatSpeedButton5"), EditCopy1, {}, 25);
    addButton(QStringLiteral("FlatSpeedButton6"), EditPaste1, {}, 25);
    addButton(QStringLiteral("FlatSpeedButton7"), EditDelete1, {}, 25);
    addGap();
    addButton(QStringLiteral("FlatSpeedButton3"), Route, QStringLiteral("Routendaten erzeugen"), 26);
}

void TForm1::createMemoArea()
{
    // Nesting from the outside in: the central widget holds the vertical FlatSplitter2, whose
    // upper part FlatPanel1 holds the horizontal FlatSplitter1, with the log frame on the left and
    // the route frame on the right. The lower part is added by createSetupArea().
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    FlatSplitter2 = new QSplitter(Qt::Vertical, central);
    FlatSplitter2->setObjectName(QStringLiteral("FlatSplitter2"));
    FlatSplitter2->setHandleWidth(kSplitterWidth);
    // Dragging the handle can shrink a part to its minimum size but not make it vanish.
    FlatSplitter2->setChildrenCollapsible(false);
    layout->addWidget(FlatSplitter2);
    setCentralWidget(central);

    FlatPanel1 = new QFrame(FlatSplitter2);
    FlatPanel1->setObjectName(QStringLiteral("FlatPanel1"));
    auto* memoLayout = new QVBoxLayout(FlatPanel1);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    FlatSplitter1 = new QSplitter(Qt::Horizontal, FlatPanel1);
    FlatSplitter1->setObjectName(QStringLiteral("FlatSplitter1"));
    FlatSplitter1->setHandleWidth(kSplitterWidth);
    FlatSplitter1->setChildrenCollapsible(false);
    memoLayout->addWidget(FlatSplitter1);

    // Created without a parent; frameWithCaption() puts the caption and its memo under the frame.
    NMEAPanel = captionPanel(QStringLiteral("NMEAPanel"), QStringLiteral("NMEA LOG - Datens\u00E4tze := "), nullptr);
    NMEADaten = memo(QStringLiteral("NMEADaten"), nullptr);
    NMEABox = frameWithCaption(QStringLiteral("NMEABox"), NMEAPanel, NMEADaten, FlatSplitter1);
    NaviPanel = captionPanel(QStringLiteral("NaviPanel"), QStringLiteral("Routenpunkte := "), nullptr);
    Navi = memo(QStringLiteral("Navi"), nullptr);
    NaviBox = frameWithCaption(QStringLiteral("NaviBox"), NaviPanel, Navi, FlatSplitter1);
    FlatSplitter1->addWidget(NMEABox);
    FlatSplitter1->addWidget(NaviBox);
    // Stretch factors and sizes go by index, so they depend on the order of the two addWidget()
    // calls above. Index 0, the log, keeps its width when the window grows, and index 1, the
    // route, takes the extra space.
    FlatSplitter1->setStretchFactor(0, 0);
    FlatSplitter1->setStretchFactor(1, 1);
    FlatSplitter1->setSizes({kLogFrameWidth, 398});
}

void TForm1::createSetupArea()
{
    // Needs FlatSplitter2 and FlatPanel1 from createMemoArea().
    FlatPanel3 = new QFrame(FlatSplitter2);
    FlatPanel3->setObjectName(QStringLiteral("FlatPanel3"));
    auto* layout = new QVBoxLayout(FlatPanel3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FlatPanel2 =
        captionPanel(QStringLiteral("FlatPanel2"),
                     QStringLiteral("Die Routenpunkte werden nach den unten stehenden Vorgaben erzeugt."), FlatPanel3);
    // SetupBox gets no layout of its own. Its controls stand at pixel positions, which flowRow()
    // corrects where text runs too long.
    SetupBox = new QFrame(FlatPanel3);
    SetupBox->setObjectName(QStringLiteral("SetupBox"));
    layout->addWidget(FlatPanel2);
    layout->addWidget(SetupBox, 1);
    createRuleRows();

    // Both panels are added here so that their order is plain: index 0 is the memo area, index 1
    // the setup area. The calls below rely on it, and extra height goes to the setup area.
    FlatSplitter2->addWidget(FlatPanel1);
    FlatSplitter2->addWidget(FlatPanel3);
    FlatSplitter2->setStretchFactor(0, 0);
    FlatSplitter2->setStretchFactor(1, 1);
    // Starting proportions; QSplitter scales them to the height it really has.
    FlatSplitter2->setSizes({kMemoAreaHeight, 248});
}

QCheckBox* TForm1::makeCheck(const QString& name, const QString& text, const QRect& geometry)
{
    auto* check = new QCheckBox(text, SetupBox);
    check->setObjectName(name);
    check->setFont(windowFont(13));
    check->setGeometry(geometry);
    return check;
}

// Spin ranges come from the settings table, which clamps the stored values to the same bounds.
SpinField* TForm1::makeSpin(const QString& name, const char* settingsKey, int step, int value, const QRect& geometry)
{
    // A key that the table does not know yields the range 0 to 0, which leaves the field no usable
    // values. The names passed by createRuleRows() therefore have to match the table exactly.
    const settings::SettingsKey* key = settings::findSettingsKey("Setup", settingsKey);
    const int minimum = key ? key->minimum : 0;
    const int maximum = key ? key->maximum : 0;
    auto* spin = new SpinField(minimum, maximum, step, value, QLatin1Char(m_options.decimalChar), SetupBox);
    spin->setObjectName(name);
    // The field's height selects the font: rows 23 pixels high use 13 pixels, the lower ones of 20
    // use 11.
    spin->setFont(windowFont(geometry.height() == 23 ? 13 : 11));
    spin->setGeometry(geometry);
    return spin;
}

QLabel* TForm1::makeLabel(const QString& text, const QPoint& position)
{
    auto* label = new QLabel(text, SetupBox);
    // The font must be set before adjustSize(), which measures the text with it. flowRow() relies
    // on the resulting width.
    label->setFont(windowFont(13));
    label->move(position);
    label->adjustSize();
    return label;
}

// A row reads as one sentence: each control stands where it was designed unless the text before
// it runs longer in this font, then it moves right so that nothing overlaps.
void TForm1::flowRow(std::initializer_list<QWidget*> row)
{
    // The first free x position after the widgets placed so far. In the row of ZeitCheck, a box at
    // 9 with width 41 ends at 50, so the spin field designed for 52 stays. If the box needs 60, it
    // ends at 69, the field moves to 71 and ends at 136, and the label moves from 122 to 138.
    int right = 0;
    for (QWidget* widget : row) {
        // Check boxes come with a designed width that may be too small for their text, so they are
        // widened here but not narrowed. Labels have already been fitted by makeLabel(), and spin
        // fields keep their width.
        if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->resize(std::max(check->width(), check->sizeHint().width()), check->height());
        if (widget->x() < right + 2)
            widget->move(right + 2, widget->y());
        // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge.
        right = widget->geometry().right() + 1;
    }
}

void TForm1::createRuleRows()
{
    MeterCheck = makeCheck(QStringLiteral("MeterCheck"), QStringLiteral(" Alle "), {9, 15, 46, 17});
    // After the settings key come the step and the starting value; the limits are looked up from
    // the key.
    MeterSpin = makeSpin(QStringLiteral("MeterSpin"), "DiM", 1000, 1000, {57, 12, 65, 23});
    MeterSpin->setToolTip(QStringLiteral("Alle x Meter einen Routenpunkt erzeugen"));
    QLabel* meterText =
        makeLabel(QStringLiteral("Meter einen Routenpunkt erzeugen wenn, die Geschwindigkeit weniger als "), {129, 15});
    MeterSpeedEdit = makeSpin(QStringLiteral("MeterSpeedEdit"), "DiK", 10, 70, {572, 12, 52, 23});
    QLabel* meterUnit = makeLabel(QStringLiteral("KmH betr\u00E4gt"), {628, 15});
    // The widgets must be listed from left to right, because each one is placed by the end of the
    // one before.
    flowRow({MeterCheck, MeterSpin, meterText, MeterSpeedEdit, meterUnit});

    GradCheck =
        makeCheck(QStringLiteral("GradCheck"), QStringLiteral("Bei einem Richtungswechsel ab "), {9, 50, 207, 17});
    GradEdit = makeSpin(QStringLiteral("GradEdit"), "RwG", 5, 75, {217, 48, 44, 23});
    QLabel* gradText =
        makeLabel(QStringLiteral("Grad einen Routenpunkt erzeugen wenn, die Geschwindigkeit mehr als "), {266, 50});
    GradSpeedEdit = makeSpin(QStringLiteral("GradSpeedEdit"), "RwK", 10, 10, {686, 48, 52, 23});
    QLabel* gradUnit = makeLabel(QStringLiteral("KmH betr\u00E4gt"), {742, 50});
    flowRow({GradCheck, GradEdit, gradText, GradSpeedEdit, gradUnit});

    PauseCheck = makeCheck(QStringLiteral("PauseCheck"), QStringLiteral("Bei einem Stopp ab"), {9, 80, 137, 17});
    PauseEdit = makeSpin(QStringLiteral("PauseEdit"), "Stop", 1, 3, {146, 78, 52, 23});
    QLabel* pauseText =
        makeLabel(QStringLiteral("Minuten einen Routenpunkt erzeugen. ( = Pausen erfassen )"), {204, 80});
    flowRow({PauseCheck, PauseEdit, pauseText});

    ZeitCheck = makeCheck(QStringLiteral("ZeitCheck"), QStringLiteral("Alle "), {9, 110, 41, 17});
    ZeitSpin = makeSpin(QStringLiteral("ZeitSpin"), "Sek", 10, 10, {52, 110, 65, 20});
    QLabel* zeitText = makeLabel(QStringLiteral("Sekunden einen Routenpunkt erzeugen"), {122, 110});
    flowRow({ZeitCheck, ZeitSpin, zeitText});

    // This row has no check box: the minimum distance is handed over by ruleSettings() whichever
    // rules are chosen.
    QLabel* minDistText = makeLabel(QStringLiteral("Einen Mindestabstand von"), {8, 142});
    MinDistEdit = makeSpin(QStringLiteral("MinDistEdit"), "MinDist", 10, 50, {172, 140, 52, 20});
    QLabel* minDistUnit =
        makeLabel(QStringLiteral("Metern zwischen benachbarten Routenpunkten einhalten "), {228, 142});
    flowRow({minDistText, MinDistEdit, minDistUnit});

    AllGGACheck = makeCheck(QStringLiteral("AllGGACheck"),
                            QStringLiteral("Aus allen g\u00FCltigen GGA Positionsdaten einen Routenpunkt erzeugen"),
                            {8, 172, 441, 18});
    flowRow({AllGGACheck});
    // Three rules start switched on, while the time rule and the all-fixes box stay off, which
    // agrees with the exclusion kept by the click handlers. Those are not connected yet, so the
    // starting state has to be consistent by itself.
    MeterCheck->setChecked(true);
    GradCheck->setChecked(true);
    PauseCheck->setChecked(true);

    FindButton = new QPushButton(
        QStringLiteral(" GGA Datensatz in der  NMEA Datei finden =  bei den Routenpunkten die Zeit markieren und "
                       "diesen Button dr\u00FCcken"),
        SetupBox);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setToolTip(QStringLiteral("Um den entsprechenden GGA Datensatz in der  NMEA Datei zu finden bei den "
                                          "Routenpunkten die Zeit markieren und diesen Button dr\u00FCcken"));
    FindButton->setFont(windowFont(11));
    FindButton->setGeometry(16, 192, 593, 25);
    // Hidden at the start, though it already has its place in the box and in the tab order.
    FindButton->setVisible(false);

    // Built on the same Route action as the menu entry and the small tool button, so
    // connectSignals() needs no separate connection for it.
    RouteBerechnenBtn = new FlatSpeedButton(Route, QStringLiteral("Routendaten erzeugen"), SetupBox);
    RouteBerechnenBtn->setObjectName(QStringLiteral("RouteBerechnenBtn"));
    RouteBerechnenBtn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    RouteBerechnenBtn->setIconSize(QSize(64, 64));
    RouteBerechnenBtn->setFont(windowFont(13, true));
    RouteBerechnenBtn->setCursor(Qt::PointingHandCursor);
    RouteBerechnenBtn->setGeometry(648, 80, 177, 129);
}

void TForm1::createStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(true);
    // A label, not showMessage(), because such messages are temporary and can be replaced by
    // status tips. The stretch of 1 gives it the full width of the bar.
    m_statusText = new QLabel(QStringLiteral("Keine GPS Logdatei ge\u00F6ffnet"), statusBar());
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(m_statusText, 1);
}

// The names after # are object names set with setObjectName(). Renaming a widget there without
// changing the sheet makes it lose its border or colour with no error message.
void TForm1::applyStyle()
{
    // The flat look: thin borders on the button-face colour; a text field turns white while it
    // has the focus.
    setStyleSheet(QStringLiteral(
        "QFrame#NMEABox, QFrame#NaviBox, QFrame#SetupBox, QLabel#NMEAPanel, QLabel#NaviPanel, QLabel#FlatPanel2 {"
        " border: 1px solid palette(mid); background: palette(button); }"
        "QPlainTextEdit, QLineEdit { border: 1px solid palette(mid); background: palette(button); }"
        "QPlainTextEdit:focus, QLineEdit:focus { background: white; }"
        "QPlainTextEdit:disabled { color: palette(mid); }"
        "QSplitter::handle { background: palette(button); }"
        "QToolBar { border: none; spacing: 0px; padding: 0px; }"
        "QToolButton { border: 1px solid transparent; background: transparent; }"
        "QToolButton:hover { border: 1px solid palette(mid); }"
        "QToolButton:pressed { border: 1px solid palette(dark); background: palette(midlight); }"
        "QPushButton#FindButton { color: red; }"
        "QStatusBar { border-top: 1px solid palette(mid); }"
        "QStatusBar::item { border: none; }"));
}

void TForm1::setTabOrderOfSetup()
{
    // Each call places one widget directly after another, so the pairs must be chained in
    // sequence: first to second, second to third, and so on. Here 13 widgets give 12 calls. The
    // hidden FindButton keeps its place and is skipped while invisible.
    const QList<QWidget*> order{MeterCheck,    MeterSpin,   MeterSpeedEdit, GradCheck, GradEdit,
                                GradSpeedEdit, PauseCheck,  PauseEdit,      ZeitCheck, ZeitSpin,
                                MinDistEdit,   AllGGACheck, FindButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::connectSignals()
{
    // The toggled signal also fires when code changes a box, not just on a click, so the exclusion
    // holds for values set by the program as well. It stays silent when the state does not change.
    connect(MeterCheck, &QCheckBox::toggled, this, &TForm1::MeterCheckClick);
    connect(GradCheck, &QCheckBox::toggled, this, &TForm1::GradCheckClick);
    connect(PauseCheck, &QCheckBox::toggled, this, &TForm1::PauseCheckClick);
    connect(ZeitCheck, &QCheckBox::toggled, this, &TForm1::ZeitCheckClick);
    connect(AllGGACheck, &QCheckBox::toggled, this, &TForm1::AllGGACheckClick);

    connect(ProgammEnde, &QAction::triggered, this, &TForm1::ProgammEndeExecute);
    connect(LoadNMEA, &QAction::triggered, this, &TForm1::LoadNMEAExecute);
    connect(SaveNavi, &QAction::triggered, this, &TForm1::SaveNaviExecute);
    connect(Route, &QAction::triggered, this, &TForm1::RouteExecute);
    connect(Print, &QAction::triggered, this, &TForm1::PrintExecute);
    connect(FindButton, &QPushButton::clicked, this, &TForm1::FindButtonClick);
    connect(NMEADaten, &QPlainTextEdit::textChanged, this, &TForm1::NMEADatenChange);
    connect(Navi, &QPlainTextEdit::textChanged, this, &TForm1::NaviChange);

    // The format entries use triggered, which setChecked() does not emit, so code can correct the
    // marks without running these handlers.
    connect(MN42Data, &QAction::triggered, this, &TForm1::MN42DataClick);
    connect(AutoData, &QAction::triggered, this, &TForm1::AutoDataClick);
    connect(CSVData, &QAction::triggered, this, &TForm1::CSVDataClick);
    // Unlike the format entries, these two use toggled, so their handlers also run when code sets
    // the mark.
    connect(RPInfo, &QAction::toggled, this, &TForm1::RPInfoClick);
    connect(Fehlermeldung, &QAction::toggled, this, &TForm1::FehlermeldungClick);

    connectEditActions();
}

// The rule check boxes exclude the all-fixes box. Only a box that becomes checked changes the
// others, so the handlers that those changes run change nothing further.
void TForm1::MeterCheckClick()
{
    // Unchecking a rule does nothing to the all-fixes box, so it is possible to have no box
    // checked at all.
    if (MeterCheck->isChecked())
        AllGGACheck->setChecked(false);
}

void TForm1::GradCheckClick()
{
    if (GradCheck->isChecked())
        AllGGACheck->setChecked(false);
}

void TForm1::PauseCheckClick()
{
    if (PauseCheck->isChecked())
        AllGGACheck->setChecked(false);
}

void TForm1::ZeitCheckClick()
{
    if (ZeitCheck->isChecked())
        AllGGACheck->setChecked(false);
}

void TForm1::AllGGACheckClick()
{
    // This return also ends the chain when a rule handler clears the box: checking GradCheck
    // unchecks AllGGACheck, which arrives here and leaves GradCheck alone.
    if (!AllGGACheck->isChecked())
        return;
    // With MeterCheck on, clearing it runs MeterCheckClick(), which finds the box unchecked and
    // leaves AllGGACheck as it is.
    for (QCheckBox* rule : {MeterCheck, GradCheck, PauseCheck, ZeitCheck})
        rule->setChecked(false);
}

// Takes a snapshot of the panel. Numbers are copied even when their rule is off, so users of the
// result must look at the flag before the value. Later changes to the controls do not affect a
// result already returned.
core::RuleSettings TForm1::ruleSettings() const
{
    core::RuleSettings rules;
    rules.distanceRule = MeterCheck->isChecked();
    rules.distanceMetres = MeterSpin->value();
    // An upper limit, since the row reads "less than". The turn rule below reads "more than", so
    // its speed is a lower limit; the two must not be swapped.
    rules.distanceMaxSpeed = MeterSpeedEdit->value();
    rules.turnRule = GradCheck->isChecked();
    rules.turnDegrees = GradEdit->value();
    rules.turnMinSpeed = GradSpeedEdit->value();
    rules.stopRule = PauseCheck->isChecked();
    rules.stopMinutes = PauseEdit->value();
    rules.timeRule = ZeitCheck->isChecked();
    rules.timeSeconds = ZeitSpin->value();
    rules.minimumDistance = MinDistEdit->value();
    rules.allFixes = AllGGACheck->isChecked();
    return rules;
}

void TForm1::ProgammEndeExecute()
{
    // Goes through close() and not straight to quitting, so that closeEvent() and with it
    // FormClose() run as they do for the window's own close button.
    close();
}

void TForm1::showEvent(QShowEvent* event)
{
    // Qt also sends show events when a minimised window is restored, so FormActivate() has to cope
    // with being called more than once.
    QMainWindow::showEvent(event);
    FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Runs before the base class handles the event. FormClose() does not receive the event, so it
    // cannot use it to refuse the close.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TForm1::showApplicationError(const std::string& message)
{
    // Takes Windows-1252 bytes, not UTF-8. The converted QString selects the other overload, so
    // this does not call itself.
    showApplicationError(fromCp1252(message));
}

void TForm1::showApplicationError(const QString& message)
{
    // Goes through m_dialogs instead of opening a box directly, so the object given to the
    // constructor decides how the message appears.
    m_dialogs->message(applicationErrorBox(message));
}

// Both windows are shown modally and only hidden again when closed, so the help page keeps its
// content and scroll position.
void TForm1::Bedienungsanleitunganzeigen1Click()
{
    // exec() shows the page through its setVisible(), which centres it on this window again each
    // time.
    HilfeSeite->exec();
}

void TForm1::Info1Click()
{
    // Uses the one box made by createHelpWindows(), so that must have run before the menu can be
    // used.
    AboutBox->exec();
}

} // namespace kolvanto::ui
