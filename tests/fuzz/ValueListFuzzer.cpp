// The value-list readers and the paths built from them: the input is one list, or two
// (Bezier times and points) separated by a NUL byte; evaluation times follow.
#include "FuzzInput.h"

#include "config/Numbers.h"
#include "config/ValueList.h"
#include "effects/RotatePath.h"
#include "effects/ScalePath.h"
#include "motion/CubicBezierCurvePath.h"
#include "motion/MovePath.h"

#include <cmath>

using namespace VideoOverlay;

namespace {

// Feeds one text to the value-list readers and to four kinds of path, then evaluates the paths.
// ReadEveryFormat checks that splitting and counting agree, that each value is a piece of the text
// itself, and that reading in groups comes to an end. The paths' results are not compared with
// anything: parsing and evaluating only have to return, whatever the text and times.
void ReadEveryFormat(std::string_view text)
{
    const std::vector<std::string_view> values = SplitValueList(text);
    const std::size_t count = CountValues(text);
    FuzzExpect(values.size() == count, "split and count agree");
    for (std::string_view value : values) {
        FuzzExpect(!value.empty() && value.find(' ') == std::string_view::npos, "a value is a run without spaces");
        FuzzExpect(value.data() >= text.data() && value.data() + value.size() <= text.data() + text.size(),
                   "a value lies inside the text");
        FuzzExpect(!std::isnan(Atof(value)), "Atof never gives NaN");
        Atoi(value);
    }
    // Sizes run from 0 to one above kMaxGroupSize, so the reader also meets sizes beyond its
    // maximum.
    for (int32_t group = 0; group <= kMaxGroupSize + 1; ++group)
        for (IncompleteGroup incomplete : {IncompleteGroup::Dropped, IncompleteGroup::ZeroFilled}) {
            const ValueListFormat format{
                group, {ValueConversion::Real, ValueConversion::Integer, ValueConversion::Real}, incomplete};
            ValueListReader reader(text, format);
            ValueGroup values{};
            std::size_t groups = 0;
            // Also stops a reader that never reports the end, which would otherwise loop forever.
            while (reader.ReadGroup(values))
                FuzzExpect(++groups <= count, "no more groups than values");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzInput input(data, size);
    const std::string_view first = input.Text();
    // Must come before the times are read: it takes the parameter bytes up to the next NUL.
    // Without such a NUL it takes the rest, and each Real below then gives 0.0.
    const std::string_view second = input.SecondText();
    ReadEveryFormat(first);
    MovePath oMove;
    ScalePath oScale;
    CRotatePath oRotate;
    CubicBezierCurvePath oBezier;
    oMove.Parse(first);
    oScale.Parse(first);
    oRotate.Parse(first);
    oBezier.Parse(first, second);
    for (int i = 0; i < 4; ++i) {
        const double t = input.Real();
        double x = 1, y = 2, factor = 3;
        oMove.Evaluate(t, x, y);
        oScale.Evaluate(t, factor);
        oRotate.Evaluate(t);
        oBezier.Evaluate(t, x, y);
    }
    return 0;
}
