#pragma once

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include "core/LocaleChars.h"
#include "support/ScriptedDialogs.h"
#include "ui/main/FileActions.h"
#include "ui/main/FormatMenu.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RouteRunner.h"
#include "ui/widgets/MemoEdit.h"

namespace kolvanto::ui {

// A memo position as QCOMPARE shows it: (line, column).
inline char* toString(const MemoPosition& position)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(position.line).arg(position.column));
}

} // namespace kolvanto::ui

namespace kolvanto::test {

// The named child of the window; a missing one ends the test run with its name.
template <class T> T* find(const QObject& root, const char* name)
{
    T* child = root.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("The window has no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of a key in an INI text (section and key matched without regard to case), or
// nothing when the key is missing.
inline std::optional<QByteArray> iniValue(const QByteArray& ini, const QByteArray& section, const QByteArray& key)
{
    QByteArray current;
    for (QByteArray line : ini.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2).toLower();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (current == section.toLower() && equals > 0 && line.left(equals).trimmed().toLower() == key.toLower())
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// The end of a memo's text: the place after the last character of its last line.
inline ui::MemoPosition endOf(const ui::MemoEdit& memo)
{
    const int last = memo.lineCount() - 1;
    return {last, static_cast<int>(memo.line(last).size())};
}

// A fresh window in a program folder of its own, with a German locale's separators and the
// seam answered from a script. Write the settings file before open().
class WindowFixture {
public:
    QTemporaryDir programDir;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<ui::MainWindow> form;

    QString path(const QString& name) const { return programDir.filePath(name); }
    QString iniPath() const { return path(QStringLiteral("Kolvanto.Ini")); }
    bool writeIni(const QByteArray& content) const { return writeFile(iniPath(), content); }
    QByteArray ini() const { return readFile(iniPath()); }
    std::optional<QByteArray> iniValue(const char* section, const char* key) const
    {
        return test::iniValue(ini(), section, key);
    }

    // A program folder holds the manual, which the help page reads when the window is created;
    // clear this for a folder without one.
    bool withManual = true;
    static QByteArray manual()
    {
        return QByteArrayLiteral("{\\rtf1\\ansi Bedienungsanleitung f\\'fcr die Tests\\par}");
    }
    QString manualPath() const { return path(QStringLiteral("KVHelp.rtf")); }

    // Creates the window; shown, it reads the settings file at its first activation.
    ui::MainWindow& create()
    {
        if (withManual && !QFile::exists(manualPath()))
            writeFile(manualPath(), manual());
        auto seam = std::make_unique<ScriptedDialogs>();
        dialogs = seam.get();
        form = std::make_unique<ui::MainWindow>(programDir.path(), std::move(seam));
        core::setLocaleChars(form->runOptions(), ',', ':');
        return *form;
    }

    ui::MainWindow& open()
    {
        create();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("The window did not become active");
        return *form;
    }

    template <class T> T* get(const char* name) const { return find<T>(*form, name); }
    QAction* action(const char* name) const { return get<QAction>(name); }
    ui::MemoEdit* log() const { return get<ui::MemoEdit>("NMEADaten"); }
    ui::MemoEdit* listing() const { return get<ui::MemoEdit>("Navi"); }
    QString naviCaption() const { return get<QLabel>("NaviPanel")->text(); }

    // Triggers the action if it is enabled; false (with a warning naming it) otherwise.
    bool trigger(const char* name) const
    {
        QAction* item = action(name);
        if (!item->isEnabled()) {
            qWarning("Action %s is disabled", name);
            return false;
        }
        item->trigger();
        return true;
    }

    // Puts text into the log memo as if the user had typed or loaded it.
    void setLog(const QString& text) const { log()->setPlainText(text); }
};

} // namespace kolvanto::test
