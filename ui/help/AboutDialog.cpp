/*
 * Builds a fixed-size dialog from absolute pixel positions. The constructor lays out a sunken
 * panel, puts the icon and a table of text labels inside it, and adds the OK button below, on the
 * dialog itself. addLabel turns each table row into a QLabel, and setVisible centres the window
 * before it is shown. Icon and label positions count from the panel's corner, the button's from
 * the dialog's, so moving the panel carries the labels along but not the button.
 */
#include "ui/help/AboutDialog.h"

#include "core/Version.h"

#include "ui/widgets/WindowFont.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

// The program's pictures live in a static library's resources, which must be registered by name,
// outside any namespace, before the first use (registering twice does no harm).
static void initKolvantoResources()
{
    Q_INIT_RESOURCE(kolvanto);
}

namespace kolvanto::ui {

// One row of the label table. The constructor fills the rows with designated initialisers, which
// must follow the order of these fields; a field left out takes the default given here.
struct AboutDialog::LabelSpec {
    const char* name;
    QString text;
    QRect geometry; // one-line labels grow to fit their text
    int pixelSize;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    // An invalid colour, the default, leaves the label in its palette's own text colour.
    QColor colour = {};
    bool underline = false;
};

namespace {

constexpr QSize kClientSize(399, 314);
constexpr QRect kPanelGeometry(6, 8, 386, 257);
constexpr QRect kIconGeometry(8, 8, 73, 65);
// The top edge at 274 clears the panel, which ends at 8 + 257 = 265, and the bottom at 274 + 33 =
// 307 stays inside the client height of 314.
constexpr QRect kButtonGeometry(159, 274, 65, 33);
constexpr int kStandardPixels = 11;

const QColor kLinkBlue(Qt::blue);
const QColor kNoticeRed(Qt::red);

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(kClientSize);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(kPanelGeometry);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(kIconGeometry);
    // The icon's pixmap can come back smaller than asked for; scaling stretches it over the whole
    // label.
    icon->setScaledContents(true);
    icon->setPixmap(programPicture());

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const LabelSpec labels[] = {
        {.name = "ProductName",
         .text = QStringLiteral("Kolvanto"),
         .geometry = {88, 8, 72, 19},
         .pixelSize = 16,
         .bold = true},
        {.name = "Version",
         .text = QStringLiteral("Version ") + QString::fromLatin1(core::kShortVersion),
         .geometry = {88, 32, 62, 14},
         .pixelSize = 11,
         .bold = true},
        {.name = "Label6",
         .text = QStringLiteral("Freie Software ohne Gewähr"),
         .geometry = {88, 48, 250, 19},
         .pixelSize = 16,
         .bold = true},
        {.name = "Copyright",
         .text = QStringLiteral("© 2026 Kolvanto-Projekt, GNU GPL 3 oder später"),
         .geometry = {8, 80, 284, 16},
         .pixelSize = 13,
         .bold = true},
        {.name = "Label7",
         .text = QStringLiteral("EMail          "),
         .geometry = {104, 96, 0, 0},
         .pixelSize = kStandardPixels},
        {.name = "Label2",
         .text = QStringLiteral("keine"),
         .geometry = {176, 96, 0, 0},
         .pixelSize = kStandardPixels,
         .colour = kLinkBlue,
         .underline = true},
        {.name = "Label5",
         .text = QStringLiteral("Homepage  "),
         .geometry = {104, 112, 0, 0},
         .pixelSize = kStandardPixels},
        {.name = "Label4",
         .text = QStringLiteral("keine"),
         .geometry = {176, 112, 0, 0},
         .pixelSize = kStandardPixels,
         .colour = kLinkBlue,
         .underline = true},
        {.name = "Comments",
         .text = QStringLiteral(
             "Dieses Programm konvertiert  GPS Logfiles in  Routendaten     verschiedener Navigationssyteme."),
         .geometry = {8, 144, 361, 33},
         .pixelSize = kStandardPixels,
         .alignment = centred,
         .wrap = true},
        {.name = "Label1",
         .text = QStringLiteral(" "),
         .geometry = {8, 184, 361, 13},
         .pixelSize = kStandardPixels,
         .alignment = centred},
        {.name = "Label3",
         .text = QString(),
         .geometry = {8, 208, 361, 41},
         .pixelSize = kStandardPixels,
         .alignment = centred,
         .wrap = true,
         .colour = kNoticeRed},
    };
    for (const LabelSpec& spec : labels)
        addLabel(panel, spec);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(kButtonGeometry);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* AboutDialog::addLabel(QWidget* panel, const LabelSpec& spec)
{
    auto* label = new QLabel(panel);
    label->setObjectName(QString::fromLatin1(spec.name));
    label->setTextFormat(Qt::PlainText);
    label->setText(spec.text);
    // Starting from the label's own font keeps the attributes not set here. Text, font and word
    // wrap must all be set before sizeHint() is read below, since the hint depends on them.
    QFont font = label->font();
    font.setFamilies(windowFontFamilies());
    font.setPixelSize(spec.pixelSize);
    font.setBold(spec.bold);
    font.setUnderline(spec.underline);
    label->setFont(font);
    label->setAlignment(spec.alignment);
    label->setWordWrap(spec.wrap);
    if (spec.colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, spec.colour);
        label->setPalette(palette);
    }
    // A one-line label grows to its text, as the substitute font may run wider than the design's.
    QRect geometry = spec.geometry;
    // expandedTo takes the larger width and the larger height separately: a label given as 0 x 0
    // gets its whole size from the hint, and one of 62 x 14 with a hint of 70 x 13 becomes 70 x
    // 14. A wrapped label keeps its given size, so a longer text there needs a larger geometry in
    // the table.
    if (!spec.wrap)
        geometry.setSize(geometry.size().expandedTo(label->sizeHint()));
    label->setGeometry(geometry);
    return label;
}

void AboutDialog::setVisible(bool visible)
{
    // The move comes before the base class shows the window, so that it does not appear elsewhere
    // first. On an available area of 1920 x 1040 at the origin the centre is (959, 519), which
    // puts the top left corner at (760, 363). Without a screen the position is left alone.
    if (visible) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

QPixmap AboutDialog::programPicture()
{
    // Registering here rather than in the constructor lets this static method work before any
    // dialog has been made.
    initKolvantoResources();
    return QIcon(QStringLiteral(":/icons/kolvanto.svg")).pixmap(kIconGeometry.size());
}

} // namespace kolvanto::ui
