#include "ui/widgets/WindowFont.h"

#include <QLabel>

namespace kolvanto::ui {

const QStringList& windowFontFamilies()
{
    static const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

QFont windowFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(windowFontFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel* captionPanel(const QString& name, const QString& text, QWidget* parent)
{
    auto* panel = new QLabel(text, parent);
    panel->setObjectName(name);
    panel->setFont(windowFont(13, true));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFixedHeight(25);
    return panel;
}

} // namespace kolvanto::ui
