#include "route/SelectionRules.h"

#include "core/Arithmetic.h"
#include "core/NmeaReader.h"
#include "route/ListingFormats.h"
#include "route/RouteRunState.h"
#include "route/RunContext.h"

namespace kolvanto::route {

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

SelectionRules::SelectionRules(RunContext& context, RouteRunState& state) : m_context(context), m_state(state) {}

void SelectionRules::step()
{
    const core::RuleSettings& rules = m_context.rules();
    if (rules.distanceRule)
        decideDistance();
    if (rules.timeRule)
        decideTime();
    if (rules.turnRule)
        decideTurn();
    if (rules.stopRule)
        decideStop();

    if (m_state.distanceDue)
        writeDistancePoint();
    if (m_state.timeDue)
        writeTimePoint();
    if (m_state.turnDue)
        writeTurnPoint();
    if (m_state.stopDue)
        writeStopPoint();
}

std::string_view SelectionRules::currentCourse() const
{
    const std::string& course = m_context.fix().course;
    return course.empty() ? std::string_view("0.0") : std::string_view(course);
}

bool SelectionRules::validFix() const
{
    return core::isValidFix(m_context.fix(), m_context.options());
}

int SelectionRules::distanceFromLastPoint() const
{
    const core::GpsFix& fix = m_context.fix();
    return core::greatCircleMetres(m_state.lastPointLatitude, m_state.lastPointLongitude, fix.latitude, fix.longitude);
}

void SelectionRules::decideDistance()
{
    const core::GpsFix& fix = m_context.fix();
    const int limit = m_context.rules().distanceMetres;
    // Nearly every pair is well within the distance: its metres are needed only for a point.
    if (core::certainlyCloserThan(m_state.distanceRefLatitude, m_state.distanceRefLongitude, fix.latitude,
                                  fix.longitude, limit)) {
        m_state.distanceDue = false;
        return;
    }
    m_state.distanceFromRef =
        core::greatCircleMetres(m_state.distanceRefLatitude, m_state.distanceRefLongitude, fix.latitude, fix.longitude);
    m_state.distanceDue = m_state.distanceFromRef >= limit && validFix();
}

void SelectionRules::decideTime()
{
    // A pair or a reference without a time (a receiver that lost its signal) cannot be timed.
    const std::string& time = m_context.fix().time;
    if (time.empty() || m_state.refTime.empty()) {
        m_state.timeDue = false;
        return;
    }
    const int elapsed = elapsedOverMidnight(core::secondsBetween(m_state.refTime, time));
    m_state.timeDue = elapsed >= m_context.rules().timeSeconds && validFix();
}

void SelectionRules::decideTurn()
{
    // An empty course counts as north.
    if (m_state.refCourse.empty())
        m_state.refCourse = "0.0";
    if (!m_refDegrees)
        m_refDegrees = core::wholeDegrees(m_state.refCourse);
    const core::HeadingChange turn =
        core::headingChange(*m_refDegrees, core::wholeDegrees(currentCourse()), m_context.rules().turnDegrees);
    m_state.turnSize = turn.degrees;
    m_state.turnDue = turn.exceedsLimit && validFix();
}

void SelectionRules::decideStop()
{
    const core::GpsFix& fix = m_context.fix();
    const core::RunOptions& options = m_context.options();
    // A pair without a time neither begins nor ends a stop.
    if (fix.time.empty())
        return;
    if (!m_state.inStop && fix.speed < options.stopSpeed) {
        m_state.stopStartSecond = core::secondsOfDay(fix.time);
        m_state.stopStartTime = fix.time;
        m_state.stopStartLatitude = fix.latitude;
        m_state.stopStartLongitude = fix.longitude;
        m_state.inStop = true;
    }
    if (!m_state.inStop || !(fix.speed > options.startSpeed))
        return;
    m_state.stopEndLatitude = fix.latitude;
    m_state.stopEndLongitude = fix.longitude;
    // Moving again but still where the stop began: the stop goes on.
    if (core::greatCircleMetres(m_state.stopStartLatitude, m_state.stopStartLongitude, m_state.stopEndLatitude,
                                m_state.stopEndLongitude) <= kStopRadiusMetres)
        return;
    m_state.inStop = false;
    m_state.stopEndTime = fix.time;
    m_state.stopLength = elapsedOverMidnight(core::secondsOfDay(fix.time) - m_state.stopStartSecond) / 60;
    m_state.stopDue = m_state.stopLength >= m_context.rules().stopMinutes;
}

template <typename MakeInfo>
void SelectionRules::writePoint(int distance, PointReason reason, MakeInfo makeInfo, const PointStop* stop,
                                std::string_view turnFrom)
{
    core::GpsFix& fix = m_context.fix();
    m_context.writePoint(distance, reason, makeInfo, stop, turnFrom);
    m_state.lastPointLatitude = fix.latitude;
    m_state.lastPointLongitude = fix.longitude;
}

void SelectionRules::writeDistancePoint()
{
    const core::GpsFix& fix = m_context.fix();
    const core::RuleSettings& rules = m_context.rules();
    // The speed first: the distance takes sines.
    if (fix.speed <= rules.distanceMaxSpeed) {
        const int distance = distanceFromLastPoint();
        if (distance > rules.minimumDistance)
            writePoint(distance, PointReason::Distance, [&](std::string_view number, int written) {
                return distanceInfo(number, fix, written, m_state.distanceFromRef);
            });
    }
    m_state.distanceRefLatitude = fix.latitude;
    m_state.distanceRefLongitude = fix.longitude;
}

void SelectionRules::writeTimePoint()
{
    const core::GpsFix& fix = m_context.fix();
    const int distance = distanceFromLastPoint();
    // At least the minimum distance here, where the other rules want more than it.
    if (distance >= m_context.rules().minimumDistance)
        writePoint(distance, PointReason::Time,
                   [&](std::string_view number, int written) { return timeInfo(number, fix, written); });
    m_state.refTime = m_context.fix().time;
}

void SelectionRules::writeTurnPoint()
{
    const core::GpsFix& fix = m_context.fix();
    const core::RuleSettings& rules = m_context.rules();
    // The speed first, as for a distance point: most turns are taken slowly.
    if (fix.speed >= rules.turnMinSpeed) {
        const int distance = distanceFromLastPoint();
        if (distance > rules.minimumDistance)
            writePoint(
                distance, PointReason::Direction,
                [&](std::string_view number, int written) { return turnInfo(number, fix, written, m_state.turnSize); },
                nullptr, m_state.refCourse);
    }
    m_state.refCourse = currentCourse();
    m_refDegrees.reset();
}

void SelectionRules::writeStopPoint()
{
    dropFraction(m_state.stopStartTime);
    dropFraction(m_state.stopEndTime);
    // A stop point is written wherever the stop ended, whatever the speed or distance.
    const int distance = distanceFromLastPoint();
    const PointStop stop{m_state.stopStartTime, m_state.stopEndTime, m_state.stopLength};
    writePoint(
        distance, PointReason::Stop,
        [&](std::string_view number, int) {
            return stopInfo(number, m_state.stopStartTime, m_state.stopEndTime, m_state.stopLength);
        },
        &stop);
    m_state.stopLength = 0;
    m_state.stopDue = false;
}

} // namespace kolvanto::route
