#include "ui/text/FittingText.h"

#include <QStringList>

#include <cmath>

#include "route/RouteRun.h"

namespace kolvanto::ui {

QString fittingPointsText(const route::FittingReport& fitting)
{
    QString text = fitting.pointCount == 1 ? QStringLiteral("1 Routenpunkt")
                                           : QStringLiteral("%1 Routenpunkte").arg(fitting.pointCount);
    if (fitting.budget > 0)
        text += QStringLiteral(", Grenze %1").arg(fitting.budget);
    // A route of fewer than two points has no deviation to tell.
    if (std::isfinite(fitting.largestDeviationMetres))
        text += QStringLiteral(", gr\u00F6\u00DFte Abweichung %1 m").arg(std::llround(fitting.largestDeviationMetres));
    return text;
}

QString fittingText(const route::FittingReport& fitting, bool withPoints)
{
    if (!fitting.active)
        return {};
    QStringList pieces;
    if (withPoints)
        pieces << fittingPointsText(fitting);
    if (fitting.partCount > 1)
        pieces << QStringLiteral("%1 Teile").arg(fitting.partCount);
    const auto leftOut = static_cast<qsizetype>(fitting.leftOutFixes.size());
    if (leftOut == 1)
        pieces << QStringLiteral("1 Position \u00FCbergangen (Sprung oder schwache Position)");
    else if (leftOut > 1)
        pieces << QStringLiteral("%1 Positionen \u00FCbergangen (Spr\u00FCnge oder schwache Positionen)").arg(leftOut);
    return pieces.join(QStringLiteral("; "));
}

} // namespace kolvanto::ui
