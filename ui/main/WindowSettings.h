#pragma once

#include <QObject>
#include <QRect>

namespace kolvanto::settings {
struct Settings;
}

namespace kolvanto::ui {

class MainWindow;

// Maps the settings file Kolvanto.Ini (beside the program or in the user's config folder, see
// settings::findProgramFiles) to the main window and back: read at the window's first activation,
// written when it closes.
class WindowSettings : public QObject {
    Q_OBJECT

public:
    explicit WindowSettings(MainWindow& window);

    // The first activation reads the settings file into the window and the run options; later
    // activations (back from a box or dialog) read nothing.
    void readOnFirstActivation();
    // Writes every key but the [Debug] ones into the file as it stands now, keeping all else in it.
    // A window that never came up has read nothing and so writes nothing either.
    void writeOnClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySettings(const settings::Settings& settings);
    void applyWindowGeometry(const settings::Settings& settings);
    void placeOuterGeometry();
    void applyRuleControls(const settings::Settings& settings);
    settings::Settings currentSettings() const;

    MainWindow& m_window;
    bool m_activated = false;
    bool m_settingsWritten = false;
    QRect m_storedOuterGeometry;
};

} // namespace kolvanto::ui
