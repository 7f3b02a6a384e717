#include <QAction>
#include <QCheckBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "support/NmeaLines.h"
#include "support/WindowFixture.h"
#include "ui/map/MapWindow.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/SpinField.h"

using kolvanto::test::joinedLines;
using kolvanto::test::WindowFixture;
using kolvanto::ui::MapWindow;
using kolvanto::ui::MemoEdit;
using kolvanto::ui::MemoPosition;

namespace {

// Notes which actions the shortcut map hands a key to, and keeps the actions from running, so
// that every shortcut can be pressed without its dialog or run.
class ShortcutRecorder : public QObject {
public:
    QStringList reached;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        reached << watched->objectName();
        return true;
    }
};

// What a memo shows: its text, caret and selection.
struct MemoState {
    QString text;
    MemoPosition anchor;
    MemoPosition caret;
    bool operator==(const MemoState&) const = default;
};

MemoState stateOf(const MemoEdit& memo)
{
    return {memo.toPlainText(), memo.anchor(), memo.caret()};
}

} // namespace

// The window's shortcuts work wherever the focus is in the window: in either memo (a text field
// of its own, with keys of its own) as in the rule panel's fields, and they never edit a memo.
class WindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyShortcutReachesItsActionFromEveryField();
    void keyOfADisabledActionEditsNoMemo();
    void ctrlKShowsTheMapFromEitherMemo();

private:
    void openWithRoute();
    QList<QAction*> shortcutActions() const;

    QTemporaryDir m_cache;
    std::unique_ptr<WindowFixture> m_window;
};

void WindowKeysTest::initTestCase()
{
    // The map's tile cache goes to a folder of this test run, never to the user's.
    qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
}

void WindowKeysTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void WindowKeysTest::cleanup()
{
    m_window.reset();
}

// The window after "Routendaten erzeugen" on the worked example: both memos hold text, and the
// focus is where a run leaves it.
void WindowKeysTest::openWithRoute()
{
    m_window->writeIni("[Karte]\r\nTiles=0\r\n");
    m_window->open();
    m_window->setLog(joinedLines(kolvanto::test::workedExample()));
    QVERIFY(m_window->trigger("Route"));
    QVERIFY(m_window->listing()->lineCount() > 1);
}

QList<QAction*> WindowKeysTest::shortcutActions() const
{
    QList<QAction*> actions;
    for (QAction* action : m_window->form->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            actions << action;
    }
    return actions;
}

// Each menu shortcut, pressed with the focus in a memo, a spin field or a check box, goes to its
// action and to nothing else; in a memo the edit keys too (their actions act on the memo), while
// a spin field keeps the edit keys of every line edit.
void WindowKeysTest::everyShortcutReachesItsActionFromEveryField()
{
    openWithRoute();
    const QList<QAction*> actions = shortcutActions();
    QStringList names;
    for (QAction* action : actions)
        names << action->objectName();
    for (const char* expected : {"KarteAnzeigen", "Route", "LoadNMEA", "SaveNavi", "Print", "EditCut1", "EditCopy1",
                                 "EditPaste1", "EditDelete1", "EditUndo1"})
        QVERIFY2(names.contains(QLatin1String(expected)), expected);

    ShortcutRecorder recorder;
    for (QAction* action : actions)
        action->installEventFilter(&recorder);
    MemoEdit* log = m_window->log();
    MemoEdit* listing = m_window->listing();
    const QList<QWidget*> fields{log, listing, m_window->get<kolvanto::ui::SpinField>("MeterSpin"),
                                 m_window->get<QCheckBox>("MeterCheck")};
    for (QWidget* field : fields) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // A caret inside a line with text after it, and a selection, as a user leaves them.
        log->setSelection({0, 3}, {0, 8});
        listing->setSelection({0, 2}, {0, 4});
        const MemoState logBefore = stateOf(*log);
        const MemoState listingBefore = stateOf(*listing);
        const bool memo = qobject_cast<MemoEdit*>(field);
        for (QAction* action : actions) {
            if (!memo && action->objectName().startsWith(QLatin1String("Edit")))
                continue;
            // Every action as it would be at its best; the edit actions follow the selection.
            action->setEnabled(true);
            recorder.reached.clear();
            const QKeyCombination key = action->shortcut()[0];
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
            const QString where = field->objectName() + QLatin1Char(' ') + action->shortcut().toString();
            QVERIFY2(recorder.reached == QStringList{action->objectName()},
                     qPrintable(where + QStringLiteral(": ") + recorder.reached.join(u',')));
            QVERIFY2(stateOf(*log) == logBefore, qPrintable(where));
            QVERIFY2(stateOf(*listing) == listingBefore, qPrintable(where));
        }
    }
}

// A key of a disabled action stays the window's (nothing happens) unless it is an edit every
// text field has: Ctrl+K never deletes to the end of the line, Del deletes the next character.
void WindowKeysTest::keyOfADisabledActionEditsNoMemo()
{
    openWithRoute();
    QAction* map = m_window->action("KarteAnzeigen");
    for (MemoEdit* memo : {m_window->log(), m_window->listing()}) {
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        memo->setCaret({0, 2});
        const QString text = memo->toPlainText();
        map->setEnabled(false);
        QTest::keyClick(memo, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(memo->caret(), (MemoPosition{0, 2}));
        map->setEnabled(true);

        QVERIFY(!m_window->action("EditDelete1")->isEnabled());
        QTest::keyClick(memo, Qt::Key_Delete);
        QCOMPARE(memo->line(0), text.section(u'\n', 0, 0).remove(2, 1));
    }
    QVERIFY(!m_window->form->findChild<MapWindow*>(QStringLiteral("KarteForm")));
}

// Ctrl+K in a memo opens the map, and with the map open raises it again; the listing stays.
void WindowKeysTest::ctrlKShowsTheMapFromEitherMemo()
{
    openWithRoute();
    MemoEdit* listing = m_window->listing();
    listing->setFocus();
    QTRY_VERIFY(listing->hasFocus());
    const QString listed = listing->toPlainText();
    QTest::keyClick(listing, Qt::Key_K, Qt::ControlModifier);
    auto* map = m_window->form->findChild<MapWindow*>(QStringLiteral("KarteForm"));
    QVERIFY(map);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    QCOMPARE(map->windowTitle(), QStringLiteral("Karte"));
    QCOMPARE(listing->toPlainText(), listed);

    map->hide();
    m_window->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window->form.get()));
    MemoEdit* log = m_window->log();
    log->setFocus();
    QTRY_VERIFY(log->hasFocus());
    const QString logText = log->toPlainText();
    QTest::keyClick(log, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(map->isVisible());
    QCOMPARE(m_window->form->findChildren<MapWindow*>().size(), 1);
    QCOMPARE(log->toPlainText(), logText);
    QCOMPARE(listing->toPlainText(), listed);
}

QTEST_MAIN(WindowKeysTest)
#include "tst_WindowKeys.moc"
