/*
 * Parses the words of a retime request and works out which stored frame, or which blend of two,
 * makes each output frame. The parsers change their result only on success, and parseSpeed reduces
 * a speed to lowest terms. RetimePlan::make settles the output range and stores the request, so it
 * has to succeed before step gives meaningful answers. From there step works on integers in units
 * of 1/denominator and turns to floating point only for the final blend weight.
 */
#include "sequences/retime_plan.h"

#include <cctype>
#include <limits>
#include <numeric>

namespace mcf {

namespace {

// Raising this breaks the int64 bounds that step relies on: 3 * 2^31 * 10^9 is about 6.4 * 10^18,
// against a maximum of about 9.2 * 10^18.
constexpr std::int64_t kSpeedLimit = 1000000000;  // numerator and denominator

// Whole digits of `text`, at most 18 of them so the value fits int64.
bool parseDigits(const std::string& text, std::int64_t& value, std::size_t& digits)
{
    // Empty text succeeds with value 0 and digits 0, which is how ".25" gets its whole part;
    // callers that need a digit check `digits` themselves. Leading zeros count toward the limit.
    value = 0;
    digits = text.size();
    if (digits > 18)
        return false;
    for (char c : text) {
        // isdigit is undefined for negative char values, hence the cast. Signs and spaces fail
        // here too, so no negative speed gets through.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// The remainder of a by b (b > 0) in [0, b), whatever a's sign.
std::int64_t floorModulo(std::int64_t a, std::int64_t b)
{
    // In C++ the remainder takes the sign of a: -1 % 10 is -1, which the next line lifts to 9.
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

bool parseOutsideMode(const std::string& text, OutsideMode& mode)
{
    const struct {
        const char* name;
        OutsideMode mode;
    } names[] = {{"hold", OutsideMode::Hold},
                 {"loop", OutsideMode::Loop},
                 {"pingpong", OutsideMode::Pingpong},
                 {"none", OutsideMode::None}};
    for (const auto& name : names) {
        if (text == name.name) {
            mode = name.mode;
            return true;
        }
    }
    return false;
}

bool parseInterpolation(const std::string& text, Interpolation& interpolation)
{
    if (text == "linear" || text == "step") {
        interpolation = text == "linear" ? Interpolation::Linear : Interpolation::Step;
        return true;
    }
    return false;
}

// A slash selects the fraction form, whose two sides must be plain digits, so "1.5/2" fails.
// Otherwise the decimals become a power of ten below the line: "1.125" gives 1125/1000, and
// dividing by the gcd 125 leaves 9/8.
bool parseSpeed(const std::string& text, Speed& speed)
{
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    std::size_t digits = 0;
    const std::size_t slash = text.find('/');
    const std::size_t point = text.find('.');
    if (slash != std::string::npos) {
        if (!parseDigits(text.substr(0, slash), numerator, digits) || digits == 0)
            return false;
        if (!parseDigits(text.substr(slash + 1), denominator, digits) || digits == 0)
            return false;
    } else {
        // Without a point, substr(0, npos) takes the whole text. A second point ends up in the
        // fraction, where parseDigits refuses it.
        const std::string whole = text.substr(0, point);
        const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
        std::int64_t wholeValue = 0;
        std::int64_t fractionValue = 0;
        std::size_t fractionDigits = 0;
        if (!parseDigits(whole, wholeValue, digits))
            return false;
        if (!parseDigits(fraction, fractionValue, fractionDigits))
            return false;
        // Refuses "", "." and "2.", while ".25" passes.
        if (digits + fractionDigits == 0 || (point != std::string::npos && fractionDigits == 0))
            return false;
        // At most nine decimals: 10^9 is the largest denominator kept.
        if (fractionDigits > 9 || wholeValue > kSpeedLimit)
            return false;
        for (std::size_t i = 0; i < fractionDigits; ++i)
            denominator *= 10;
        // Cannot overflow after the checks above: the product is at most 10^9 * 10^9 = 10^18.
        numerator = wholeValue * denominator + fractionValue;
    }
    // make divides by the numerator and step by the denominator, so neither may be zero.
    if (numerator == 0 || denominator == 0)
        return false;
    const std::int64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    // The limit applies to the reduced fraction: 3000000000/2000000000 passes as 3/2, but
    // 1000000000.5 fails as 2000000001/2.
    if (numerator > kSpeedLimit || denominator > kSpeedLimit)
        return false;
    speed.numerator = numerator;
    speed.denominator = denominator;
    return true;
}

bool RetimePlan::make(const RetimeRequest& request, RetimePlan& plan, std::string& error)
{
    const FrameRange& input = request.input;
    const Speed& speed = request.speed;
    FrameRange output = request.output;
    if (!request.outputGiven) {
        const std::int64_t first = std::int64_t{input.first} + request.offset;
        // The span and the denominator are each below 2^32, their product fits.
        const std::int64_t span = (std::int64_t{input.last} - input.first) * speed.denominator / speed.numerator;
        // The division drops any part frame, so the last output frame does not sample past the
        // input: 1..48 at speed 2 and offset 0 has span 47 / 2 = 23 and gives 1..24.
        const std::int64_t last = first + span;
        if (!fitsInt32(first) || !fitsInt32(last)) {
            error = "the output frames " + std::to_string(first) + ".." + std::to_string(last) +
                    " leave the 32-bit frame numbers; give --out-frames";
            return false;
        }
        output.first = static_cast<std::int32_t>(first);
        output.last = static_cast<std::int32_t>(last);
    }
    plan.request_ = request;
    plan.output_ = output;
    return true;
}

RetimeStep RetimePlan::step(std::int32_t frame) const
{
    const FrameRange& input = request_.input;
    const std::int64_t denominator = request_.speed.denominator;
    // In units of 1/denominator. |f - A - N| < 3 * 2^31 and numerator <= 10^9
    // keep it below 2^63; B - A + 1 < 2^32 and denominator <= 10^9 keep twice
    // the span there too.
    std::int64_t time = (std::int64_t{frame} - input.first - request_.offset) * request_.speed.numerator;
    const std::int64_t span = (std::int64_t{input.last} - input.first) * denominator;

    RetimeStep step;
    step.frame = frame;
    if (time < 0 || time > span) {
        switch (time < 0 ? request_.before : request_.after) {
            case OutsideMode::None:
                // `written` is still false here, which tells the caller to make no file for this
                // frame.
                return step;
            case OutsideMode::Hold:
                time = time < 0 ? 0 : span;
                break;
            case OutsideMode::Loop:
                // The period is one frame longer than the span, so the last frame gets its full
                // duration before the first returns. For input 1..10 at speed 1 and offset 0,
                // frame 11 has time 10, which wraps to 0 and gives frame 1.
                time = floorModulo(time, span + denominator);
                break;
            case OutsideMode::Pingpong:
                // A one-frame range has nothing to reflect between: it holds.
                if (span == 0) {
                    time = 0;
                    break;
                }
                // Both ends are visited once per period. For input 1..4 at speed 1 and offset 0,
                // frame 5 has time 4 in a period of 6; that is past the span of 3, so it reflects
                // to 2 and gives frame 3. A zero span must not get here, as it would be a modulo
                // by zero.
                time = floorModulo(time, 2 * span);
                if (time > span)
                    time = 2 * span - time;
                break;
        }
    }
    step.written = true;
    // Every case above leaves time at zero or more, so this division rounds down and the remainder
    // below is not negative. With input from 0, offset 0 and speed 1/10, frame 25 gives stored
    // frame 2 and remainder 5, a weight of 0.5 toward frame 3.
    step.first = static_cast<std::int32_t>(input.first + time / denominator);
    const std::int64_t between = time % denominator;
    if (between == 0 || request_.interpolation == Interpolation::Step)
        return step;
    step.blended = true;
    // Only a loop reaches past B; the frame after B is then A.
    step.next = step.first == input.last ? input.first : step.first + 1;
    step.weight = static_cast<double>(between) / static_cast<double>(denominator);
    return step;
}

}  // namespace mcf
