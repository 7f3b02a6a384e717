#include "ui/map/MapWindow.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QSaveFile>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/map/MapView.h"

namespace kolvanto::ui {

MapWindow::MapWindow(DialogSeam& dialogs, QWidget* parent) : QWidget(parent, Qt::Window), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("KarteForm"));
    setWindowTitle(QStringLiteral("Karte"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/map.svg")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("KarteToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tools);
    m_view = new MapView(this);
    layout->addWidget(m_view, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("KarteStatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusText = new QLabel(m_statusBar);
    m_statusText->setObjectName(QStringLiteral("KarteStatus"));
    m_statusBar->addWidget(m_statusText, 1);
    m_statusBar->hide();
    layout->addWidget(m_statusBar);

    auto add = [&](const QString& name, const QString& text, const QString& hint, const QKeySequence& shortcut) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        tools->addAction(action);
        return action;
    };
    connect(add(QStringLiteral("KarteGanzeStrecke"), QStringLiteral("Ganze Strecke"),
                QStringLiteral("Die ganze Strecke zeigen (Pos1)"), {}),
            &QAction::triggered, m_view, &MapView::fitTrack);
    connect(add(QStringLiteral("KarteVergroessern"), QStringLiteral("+"), QStringLiteral("Vergr\u00F6\u00DFern"), {}),
            &QAction::triggered, m_view, &MapView::zoomIn);
    connect(add(QStringLiteral("KarteVerkleinern"), QStringLiteral("\u2212"), QStringLiteral("Verkleinern"), {}),
            &QAction::triggered, m_view, &MapView::zoomOut);
    tools->addSeparator();
    connect(add(QStringLiteral("KarteSpeichern"), QStringLiteral("Karte als Bild speichern ..."),
                QStringLiteral("Die Karte, wie sie zu sehen ist, als PNG-Bild speichern"),
                QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &MapWindow::saveImage);
    // Esc and Ctrl+W close the map, as they close other tool windows.
    auto* close = new QAction(QStringLiteral("Schlie\u00DFen"), this);
    close->setObjectName(QStringLiteral("KarteSchliessen"));
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    m_view->setFocus();
}

void MapWindow::setStatusText(const QString& text)
{
    m_statusText->setText(text);
    m_statusBar->setVisible(!text.isEmpty());
}

QString MapWindow::statusText() const
{
    return m_statusText->text();
}

void MapWindow::saveImage()
{
    FileRequest request;
    request.title = QStringLiteral("Karte als Bild speichern");
    request.filter = QStringLiteral("PNG-Bild (*.png)");
    request.defaultSuffix = QStringLiteral("png");
    request.fileName = QStringLiteral("Karte.png");
    const std::optional<QString> path = m_dialogs.saveFileName(request);
    if (!path)
        return;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || !m_view->image().save(&file, "PNG") || !file.commit())
        showApplicationError(m_dialogs, QStringLiteral("Datei %1 kann nicht erstellt werden").arg(*path));
}

} // namespace kolvanto::ui
