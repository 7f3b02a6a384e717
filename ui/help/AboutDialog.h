#pragma once

#include <QDialog>

class QLabel;
class QPixmap;

namespace kolvanto::ui {

// The about box: the program's name, version, notices and one OK button. No code of its own
// beyond building its parts; it closes with the result Accepted when OK (or Enter) is pressed.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Shown centred on the screen each time.
    void setVisible(bool visible) override;

    // The picture in the box: the program's icon.
    static QPixmap programPicture();

private:
    struct LabelSpec;
    QLabel* addLabel(QWidget* panel, const LabelSpec& spec);
};

} // namespace kolvanto::ui
