#include "route/SelectionRules.h"

#include "core/Arithmetic.h"
#include "route/ListingFormats.h"
#include "route/RouteRunState.h"
#include "route/RunContext.h"

namespace kolvanto {

namespace {

constexpr int kSecondsPerDay = 86400;
// A stop ends only once the position has left its begin by more than this.
constexpr int kStopRadiusMetres = 20;

// Elapsed seconds over midnight: the time of day starts again at 0, so a negative difference
// is a day short.
int elapsedOverMidnight(int seconds)
{
    return seconds < 0 ? seconds + kSecondsPerDay : seconds;
}

// Removes the first '.' and the three characters after it: 101500.00 -> 101500.
void dropFraction(std::string& time)
{
    const std::size_t dot = time.find('.');
    if (dot != std::string::npos)
        time.erase(dot, 4);
}

} // namespace

SelectionRules::SelectionRules(RunContext& context, TRouteRunState& state) : m_context(context), m_state(state) {}

void SelectionRules::step()
{
    const TRuleSettings& rules = m_context.rules();
    if (rules.MeterCheck)
        decideDistance();
    if (rules.ZeitCheck)
        decideTime();
    if (rules.GradCheck)
        decideTurn();
    if (rules.PauseCheck)
        decideStop();

    if (m_state.MeterHit)
        writeDistancePoint();
    if (m_state.TimeHit)
        writeTimePoint();
    if (m_state.TurnHit)
        writeTurnPoint();
    if (m_state.StopDue)
        writeStopPoint();
}

bool SelectionRules::qualityOne() const
{
    return m_context.fix().FixQuality == "1";
}

int SelectionRules::distanceFromLastPoint() const
{
    const TGpsFix& fix = m_context.fix();
    return Dist(m_state.LastPointLat, m_state.LastPointLon, fix.LatValue, fix.LonValue);
}

void SelectionRules::decideDistance()
{
    const TGpsFix& fix = m_context.fix();
    m_state.MeterDist = Dist(m_state.MeterRefLat, m_state.MeterRefLon, fix.LatValue, fix.LonValue);
    m_state.MeterHit = m_state.MeterDist >= m_context.rules().MeterSpin && qualityOne();
}

void SelectionRules::decideTime()
{
    // A pair or a reference without a time (a receiver that lost its signal) cannot be timed.
    if (m_state.CurTime.empty() || m_state.RefTime.empty()) {
        m_state.TimeHit = false;
        return;
    }
    const int elapsed = elapsedOverMidnight(ZeitDif(m_state.RefTime, m_state.CurTime));
    m_state.TimeHit = elapsed >= m_context.rules().ZeitSpin && qualityOne();
}

void SelectionRules::decideTurn()
{
    // An empty course counts as north.
    if (m_state.RefCourse.empty())
        m_state.RefCourse = "0.0";
    if (m_state.CurCourse.empty())
        m_state.CurCourse = "0.0";
    TGpsFix& fix = m_context.fix();
    const bool turned = GradDif(m_state.RefCourse, m_state.CurCourse, m_context.rules().GradEdit, fix.LastTurn);
    m_state.TurnHit = turned && qualityOne();
}

void SelectionRules::decideStop()
{
    const TGpsFix& fix = m_context.fix();
    const TRunOptions& options = m_context.options();
    // A pair without a time neither begins nor ends a stop.
    if (fix.FixTime.empty())
        return;
    if (!m_state.InStop && fix.SpeedValue < options.StopSpeed) {
        m_state.StopStartSec = GetTime(fix.FixTime);
        m_state.StopStartTime = fix.FixTime;
        m_state.StopStartLat = fix.LatValue;
        m_state.StopStartLon = fix.LonValue;
        m_state.InStop = true;
    }
    if (!m_state.InStop || !(fix.SpeedValue > options.StartSpeed))
        return;
    m_state.StopEndLat = fix.LatValue;
    m_state.StopEndLon = fix.LonValue;
    // Moving again but still where the stop began: the stop goes on.
    if (Dist(m_state.StopStartLat, m_state.StopStartLon, m_state.StopEndLat, m_state.StopEndLon) <= kStopRadiusMetres)
        return;
    m_state.InStop = false;
    m_state.StopEndTime = fix.FixTime;
    m_state.StopMinutes = elapsedOverMidnight(GetTime(fix.FixTime) - m_state.StopStartSec) / 60;
    m_state.StopDue = m_state.StopMinutes >= m_context.rules().PauseEdit;
}

template <typename MakeInfo> void SelectionRules::writePoint(int distance, MakeInfo makeInfo)
{
    TGpsFix& fix = m_context.fix();
    const TRunOptions& options = m_context.options();
    m_state.PointNumber = nextPointNumber(m_context.listing());
    m_state.PointInfo = options.ShowInfo ? makeInfo() : std::string("-");
    appendPointLines(m_context.listing(), fix, options, m_state.PointNumber, m_state.PointInfo, distance);
    m_state.LastPointLat = fix.LatValue;
    m_state.LastPointLon = fix.LonValue;
}

void SelectionRules::writeDistancePoint()
{
    const TGpsFix& fix = m_context.fix();
    const TRuleSettings& rules = m_context.rules();
    const int distance = distanceFromLastPoint();
    if (fix.SpeedValue <= rules.MeterSpeedEdit && distance > rules.MinDistEdit)
        writePoint(distance, [&] { return distanceInfo(m_state.PointNumber, fix, distance, m_state.MeterDist); });
    m_state.MeterRefLat = fix.LatValue;
    m_state.MeterRefLon = fix.LonValue;
}

void SelectionRules::writeTimePoint()
{
    const TGpsFix& fix = m_context.fix();
    const int distance = distanceFromLastPoint();
    // At least the minimum distance here, where the other rules want more than it.
    if (distance >= m_context.rules().MinDistEdit)
        writePoint(distance, [&] { return timeInfo(m_state.PointNumber, fix, distance); });
    m_state.RefTime = m_state.CurTime;
}

void SelectionRules::writeTurnPoint()
{
    const TGpsFix& fix = m_context.fix();
    const TRuleSettings& rules = m_context.rules();
    const int distance = distanceFromLastPoint();
    if (fix.SpeedValue >= rules.GradSpeedEdit && distance > rules.MinDistEdit)
        writePoint(distance, [&] { return turnInfo(m_state.PointNumber, fix, distance); });
    m_state.RefCourse = m_state.CurCourse;
}

void SelectionRules::writeStopPoint()
{
    dropFraction(m_state.StopStartTime);
    dropFraction(m_state.StopEndTime);
    // A stop point is written wherever the stop ended, whatever the speed or distance.
    const int distance = distanceFromLastPoint();
    writePoint(distance, [&] {
        return stopInfo(m_state.PointNumber, m_state.StopStartTime, m_state.StopEndTime, m_state.StopMinutes);
    });
    m_state.StopMinutes = 0;
    m_state.StopDue = false;
}

} // namespace kolvanto
