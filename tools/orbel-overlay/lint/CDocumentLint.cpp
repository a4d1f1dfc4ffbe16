/*
 * Checks a configuration document and collects lines of text, plain or warning, that tell how the
 * overlay will read it. The constructor does all the work in four passes: the node before the
 * root, the root's values, the names of its child elements, then the known sections. Each pass
 * parses the text anew and adds to the same list of lines, so the passes share no parsed tree. The
 * tables of known names decide what is recognised, and a CAnimationModel built from the same text
 * supplies the keyframes and curve segments to describe.
 */
#include "CDocumentLint.h"

#include "CAnimationModel.h"
#include "config/DocumentSections.h"
#include "config/Numbers.h"
#include "config/ValueList.h"
#include "effects/TransitionCatalogue.h"
#include "xml/XmlNode.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>

using VideoOverlay::Atof;
using VideoOverlay::Atoi;

namespace {

// Ten significant digits without trailing zeros, so 2.50 prints as 2.5; from ten billion up the
// form turns to an exponent.
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// True when the entire text is one number of the given kind, blanks around it allowed; it need not
// be an integer. For Integer, "12" passes and "1.5" or "12px" fails; any other kind takes the real
// form, where "5.", ".5" and "1e3" pass. Empty text fails both. The expressions are static, so
// they are compiled once.
bool IsWholeNumber(std::string_view text, VideoOverlay::ValueKind kind)
{
    static const std::regex integer(R"(\s*[+-]?[0-9]+\s*)");
    static const std::regex real(R"(\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*)");
    return std::regex_match(text.begin(), text.end(), kind == VideoOverlay::ValueKind::Integer ? integer : real);
}

// Used only to guess at a misspelt name; the real lookups stay case-sensitive. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string Lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The words open a warning sentence, so each carries its article. CheckLeadingNode calls this only
// for nodes that are not elements.
const char* NodeKind(pugi::xml_node_type type)
{
    switch (type) {
    case pugi::node_declaration:
        return "an XML declaration";
    case pugi::node_comment:
        return "a comment";
    case pugi::node_pi:
        return "a processing instruction";
    case pugi::node_doctype:
        return "a document type declaration";
    default:
        return "a node";
    }
}

// The times of a path's keyframes fall somewhere: intervals between falling times never match.
template <class Keys, class TimeOf>
std::optional<std::string> FallingTimes(const Keys& keys, TimeOf timeOf)
{
    // Starts at the second key, so a path with no key or one passes. Equal times pass too, and
    // only the first fall is reported: times 1, 3, 2, 0 give "3 then 2".
    for (size_t i = 1; i < keys.size(); ++i)
        if (timeOf(keys[i]) < timeOf(keys[i - 1]))
            return "times out of order (" + Number(timeOf(keys[i - 1])) + " then " + Number(timeOf(keys[i])) +
                   "): no time between them matches, keyframes are not sorted";
    return std::nullopt;
}

} // namespace

// The order of the calls is the order of the lines in the result.
CDocumentLint::CDocumentLint(const std::string& sDocument)
{
    CheckLeadingNode(sDocument);
    DescribeRoot(sDocument);
    CheckElementNames(sDocument);
    DescribeSections(sDocument);
}

// Counted from the lines on each call, so there is no separate counter to keep in step with Warn.
int CDocumentLint::WarningCount() const noexcept
{
    return static_cast<int>(std::count_if(m_oLines.begin(), m_oLines.end(), [](const LintLine& l) { return l.m_bWarning; }));
}

void CDocumentLint::Say(std::string sText)
{
    m_oLines.push_back({false, std::move(sText)});
}

void CDocumentLint::Warn(std::string sText)
{
    m_oLines.push_back({true, std::move(sText)});
}

// The only pass that asks the parser to keep declarations, comments, processing instructions and
// document types. The default flags drop them, and the element would then seem to come first
// however the text starts.
void CDocumentLint::CheckLeadingNode(const std::string& sDocument)
{
    pugi::xml_document document;
    document.load_buffer(sDocument.data(), sDocument.size(),
                         pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                             pugi::parse_doctype);
    // first_child() is whatever node comes first, while document_element() looks past others to
    // the first element, which lets the warning name the root that is hidden.
    const pugi::xml_node first = document.first_child();
    if (first && first.type() != pugi::node_element)
        Warn(std::string(NodeKind(first.type())) + " stands before the root element <" +
             document.document_element().name() +
             ">: the overlay reads the document's first node as its root, so every value and section below is "
             "hidden and takes its default (alpha level 0: the overlay is invisible); remove it");
}

// Works from document_element(), so it describes the root's values even when CheckLeadingNode has
// warned that a node before the root hides them.
void CDocumentLint::DescribeRoot(const std::string& sDocument)
{
    pugi::xml_document document;
    document.load_buffer(sDocument.data(), sDocument.size());
    const pugi::xml_node root = document.document_element();
    const std::string name = root.name();
    Say("root <" + name + ">: " +
        (name == VideoOverlay::kBgraRootName ? std::string("bgra mode (draws straight into BGRA destination frames)")
                                             : std::string("ordinary mode (composed by the compositor)")));
    // Each root value as the overlay reads it: the attribute, else a child element's text.
    const auto Value = [&](const char* key) -> std::optional<std::string> {
        // An attribute that is present but empty still wins over a child element of the same name;
        // only a missing one lets the child be read.
        if (const pugi::xml_attribute a = root.attribute(key))
            return std::string(a.value());
        if (const pugi::xml_node child = root.child(key))
            return std::string(child.text().get());
        return std::nullopt;
    };
    // Only values the document gives are checked, and an absent one draws no warning here. The
    // warning shows the number actually used, through the same Atoi or Atof, so that the writer
    // sees what became of the text.
    for (const VideoOverlay::DocumentValue& value : VideoOverlay::kRootValues) {
        const auto text = Value(std::string(value.m_sName).c_str());
        if (text && !IsWholeNumber(*text, value.m_nKind))
            Warn(std::string(value.m_sName) + "=\"" + *text + "\" is read as " +
                 (value.m_nKind == VideoOverlay::ValueKind::Integer ? std::to_string(Atoi(*text)) : Number(Atof(*text))) +
                 ": write a plain decimal number");
    }
    // The length printed below is the plain difference and may be negative: StartTime 10 and
    // EndTime 4 give -6, which the check after it reports.
    const double start = Atof(Value("StartTime").value_or("")), end = Atof(Value("EndTime").value_or(""));
    Say("window: StartTime " + Number(start) + " to EndTime " + Number(end) + ", length " + Number(end - start) +
        " (time 0 is the overlay's first frame; the end transition counts back from the length)");
    if (end < start)
        Warn("times out of order: EndTime " + Number(end) + " is before StartTime " + Number(start) +
             ": the length is negative");
    Say("centre at the start: (" + Number(Atof(Value("centerx").value_or(""))) + ", " +
        Number(Atof(Value("centery").value_or(""))) + ")");
    const auto alpha = Value("AlphaTransparency");
    if (!alpha) {
        // The return below skips the remaining alpha checks, which have no value to work on;
        // anything added that does not concern alpha belongs before this block.
        Warn("no \"AlphaTransparency\": the alpha level is then 0 and the overlay is invisible; write "
             "AlphaTransparency=\"255\" for an opaque overlay");
        return;
    }
    const int32_t level = Atoi(*alpha);
    // Only the low byte is kept: 300 becomes 44, and -1 becomes 255. A level of 256 becomes 0 and
    // so draws both warnings below, the one for the range and the one for invisibility.
    const int32_t used = level & 0xFF;
    Say("alpha level " + std::to_string(used) + (level == 255 ? " (opaque)" : " (every alpha above it is cut to it)"));
    if (level != used)
        Warn("AlphaTransparency " + std::to_string(level) + " is outside 0 to 255: only its low byte counts, level " +
             std::to_string(used));
    if (used == 0)
        Warn("alpha level 0: the overlay is invisible");
}

// Sorts the root's direct children into known sections, root values written as elements, and the
// rest. Text and other nodes are passed over.
void CDocumentLint::CheckElementNames(const std::string& sDocument)
{
    pugi::xml_document document;
    document.load_buffer(sDocument.data(), sDocument.size());
    std::set<std::string> seen;
    for (const pugi::xml_node child : document.document_element().children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        const bool rootValue = VideoOverlay::FindValue(VideoOverlay::kRootValues, name) != nullptr;
        const VideoOverlay::DocumentSection* section = VideoOverlay::FindSection(name);
        // The insertion runs only for sections, because of the && before it, so a repeated root
        // value is not reported. The insertion fails from the second occurrence on, and each
        // further one gets its own warning.
        if (section && !seen.insert(name).second)
            Warn("a second <" + name + ">: only the first one counts");
        if (section || rootValue)
            continue;
        // Exact names have already left the loop, so a match here differs in case alone, as
        // <rotate> does from <Rotate>. The root values are searched last and win if both tables
        // match.
        std::string guess;
        for (const VideoOverlay::DocumentSection& known : VideoOverlay::kDocumentSections)
            if (Lower(known.m_sElement) == Lower(name))
                guess = known.m_sElement;
        for (const VideoOverlay::DocumentValue& known : VideoOverlay::kRootValues)
            if (Lower(known.m_sName) == Lower(name))
                guess = known.m_sName;
        // A likely slip of case is a warning; a wholly unknown name is only mentioned and does not
        // raise WarningCount.
        if (!guess.empty())
            Warn("<" + name + "> is ignored: names are case-sensitive; did you mean <" + guess + ">?");
        else
            Say("<" + name + "> is not a section the overlay knows; ignored");
    }
}

// Sets two readings side by side: the XML node gives the attributes as written, the model gives
// the keyframes and segments made from them. Every section gets its attributes checked first and
// its own description after.
void CDocumentLint::DescribeSections(const std::string& sDocument)
{
    pugi::xml_document document;
    document.load_buffer(sDocument.data(), sDocument.size());
    const pugi::xml_node root = document.document_element();
    const CAnimationModel model(sDocument);
    // The lines follow the table's order, not the document's, and an absent section is mentioned
    // as well.
    for (const VideoOverlay::DocumentSection& section : VideoOverlay::kDocumentSections) {
        const std::string element(section.m_sElement);
        // child() returns the first element of that name, which agrees with the warning that a
        // second one does not count.
        const pugi::xml_node node = root.child(element.c_str());
        if (!node) {
            Say(element + ": absent");
            continue;
        }
        for (const pugi::xml_attribute attribute : node.attributes()) {
            const VideoOverlay::DocumentValue* value = VideoOverlay::FindValue(section.m_oAttributes, attribute.name());
            // An unknown attribute draws a warning only when it matches a known name but for case;
            // any other is passed over silently.
            if (!value) {
                std::string guess;
                for (const VideoOverlay::DocumentValue& known : section.m_oAttributes)
                    if (Lower(known.m_sName) == Lower(attribute.name()))
                        guess = known.m_sName;
                if (!guess.empty())
                    Warn(element + ": attribute " + attribute.name() + " is ignored: names are case-sensitive; did "
                         "you mean " + guess + "?");
                continue;
            }
            const std::string text = attribute.value();
            // Lists are checked value by value and single numbers as a whole; Text values are not
            // checked, since any text may stand there.
            if (value->m_nKind == VideoOverlay::ValueKind::List) {
                const VideoOverlay::ValueListFormat& format = *value->m_pList;
                const std::vector<std::string_view> values = VideoOverlay::SplitValueList(text);
                for (size_t i = 0; i < values.size(); ++i) {
                    // A value's place in its group picks its conversion: in groups of three, the
                    // fifth value (i = 4) is the second of its group and uses conversion 1. The
                    // group size must therefore be at least 1 and no larger than the list of
                    // conversions.
                    const auto conversion = format.m_oConversions[i % static_cast<size_t>(format.m_nGroupSize)];
                    const auto kind = conversion == VideoOverlay::ValueConversion::Integer
                                          ? VideoOverlay::ValueKind::Integer
                                          : VideoOverlay::ValueKind::Real;
                    if (!IsWholeNumber(values[i], kind))
                        Warn(element + " " + attribute.name() + ": value \"" + std::string(values[i]) + "\" is read as " +
                             (kind == VideoOverlay::ValueKind::Integer ? std::to_string(Atoi(values[i]))
                                                                       : Number(Atof(values[i]))));
                }
                // Five values in groups of two leave one over. What happens to the rest depends on
                // the list's format: it is dropped, or a lone x is completed with a y of 0.
                if (format.m_nGroupSize > 1 && values.size() % static_cast<size_t>(format.m_nGroupSize) != 0)
                    Warn(element + " " + attribute.name() + ": " + std::to_string(values.size()) +
                         " values, not a multiple of " + std::to_string(format.m_nGroupSize) + ": " +
                         (format.m_nIncomplete == VideoOverlay::IncompleteGroup::Dropped
                              ? "the incomplete last group is ignored"
                              : "the lone last value x makes the point (x, 0)"));
            } else if (value->m_nKind != VideoOverlay::ValueKind::Text && !IsWholeNumber(text, value->m_nKind)) {
                Warn(element + " " + attribute.name() + "=\"" + text + "\" is read as " +
                     (value->m_nKind == VideoOverlay::ValueKind::Integer ? std::to_string(Atoi(text)) : Number(Atof(text))) +
                     ": write a plain decimal number");
            }
        }
        // A missing attribute gives an empty string, since pugixml answers with an empty handle,
        // so the branches below need no test for presence.
        const auto Attr = [&](const char* name) { return std::string(node.attribute(name).value()); };
        if (element == "Rotate") {
            const auto& keys = model.RotatePath().Keyframes();
            // Leaves before the keyframes are described; the call of keys.back() further down
            // needs at least one key.
            if (!model.HasRotatePath()) {
                Say("Rotate: fixed angle " + Number(model.FixedAngle()) + " degrees");
                continue;
            }
            std::string text = "Rotate: " + std::to_string(keys.size()) + " angle keyframes:";
            for (const auto& key : keys)
                text += " " + Number(key.m_dTime) + "->" + Number(key.m_dAngle);
            Say(text + " (degrees, clockwise; the short way round between keys)");
            if (node.attribute("Angle"))
                Say("Rotate: Angle " + Attr("Angle") + " holds only until the first frame; the keyframes set the angle");
            Say("Rotate: at the last keyframe's time (" + Number(keys.back().m_dTime) +
                ") and outside the keyframes the angle is 0");
            if (auto problem = FallingTimes(keys, [](const auto& k) { return k.m_dTime; }))
                Warn("Rotate Units: " + *problem);
        } else if (element == "ChromokeySetting") {
            // Red is the low byte and blue the third: 33023 is 0x000080FF, so red 255, green 128,
            // blue 0. The cast to unsigned lets a negative colour print as its 32-bit pattern.
            const int32_t color = Atoi(Attr("color"));
            char text[160];
            std::snprintf(text, sizeof text,
                          "ChromokeySetting: key colour %d = 0x%08X (red %d, green %d, blue %d), threshold %d", color,
                          static_cast<unsigned>(color), color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF,
                          Atoi(Attr("threshold")));
            Say(text);
        } else if (element == "Scale") {
            // The list may be empty; the line then says 0 keyframes and FallingTimes finds nothing
            // to report.
            const auto& keys = model.ScalePath().Keyframes();
            std::string text = "Scale: " + std::to_string(keys.size()) + " keyframes:";
            for (const auto& key : keys)
                text += " " + Number(key.m_dTime) + "->" + Number(key.m_dFactor);
            Say(text + " (outside them the factor keeps its last value, 1 before any)");
            if (auto problem = FallingTimes(keys, [](const auto& k) { return k.m_dTime; }))
                Warn("Scale Units: " + *problem);
        } else if (element == "Move") {
            // The times shown are those the model holds, in its own order, so a fall reported
            // below can be found in this line.
            const auto& keys = model.MovePath().Keyframes();
            std::string text = "Move: " + std::to_string(keys.size()) + " keyframes:";
            for (const auto& key : keys)
                text += " " + Number(key.m_dTime) + "->(" + Number(key.m_dX) + ", " + Number(key.m_dY) + ")";
            Say(text + " (linear; TypeInterpolation changes nothing; the last keyframe's position is never set exactly)");
            if (auto problem = FallingTimes(keys, [](const auto& k) { return k.m_dTime; }))
                Warn("Move Path: " + *problem);
        } else if (element == "MovePreset") {
            const std::string name = Attr("PresetName");
            // The comparison is exact, case included. Without the preset the spiral's times and
            // radius have no use, so the rest of the branch is skipped.
            if (name != "Spiral") {
                Warn("MovePreset: PresetName \"" + name +
                     "\" selects nothing (only \"Spiral\", exactly so, is a preset); the move path is switched on "
                     "all the same");
                continue;
            }
            const int32_t begin = Atoi(Attr("TimeBegin")), end = Atoi(Attr("TimeEnd"));
            // Six half-turns with a radius of 10 print as "60 / pi", about 19 pixels. The product
            // is taken in 64 bits because two 32-bit factors can exceed 32 bits.
            Say("MovePreset: spiral from " + std::to_string(begin) + " to " + std::to_string(end) + ", " +
                std::to_string(Atoi(Attr("CurlsCount"))) + " half-turns, radius " +
                std::to_string(int64_t{Atoi(Attr("CurlsCount"))} * int64_t{Atoi(Attr("SpiralRadius"))}) +
                " / pi pixels at the end");
            if (end < begin)
                Warn("MovePreset: times out of order: TimeEnd " + std::to_string(end) + " is before TimeBegin " +
                     std::to_string(begin) + ": the spiral never applies");
            const auto& moves = model.MovePath().Keyframes();
            const auto& segments = model.BezierPath().Segments();
            // The last key must lie strictly beyond the spiral's end, because the last keyframe's
            // position is never set exactly. For a spiral from 10 to 20, a path from 10 to 20 does
            // not cover it and one from 10 to 21 does. Only the outer ends are compared, for the
            // path and for the curve below.
            const bool moveCovers = moves.size() >= 2 && moves.front().m_dTime <= begin && moves.back().m_dTime > end;
            const bool curveCovers = model.HasBezier() && !segments.empty() && segments.front().m_dStartTime <= begin &&
                                     segments.back().m_dEndTime > end;
            // A spiral with falling times never applies and has had its warning, so it is left out
            // here. One covering source, path or curve, is enough.
            if (end >= begin && !moveCovers && !curveCovers)
                Warn("MovePreset: no Move path or Bezier curve sets the centre over the whole spiral window: "
                     "where none does, each frame's offset is added to the last frame's centre and the overlay "
                     "drifts away; give a Move path from " + std::to_string(begin) + " to beyond " +
                     std::to_string(end));
        } else if (element == "CubicBezierCurve") {
            // Times and points are counted in the attributes' text and segments in the model, so
            // that the difference shows what the model dropped.
            const size_t times = VideoOverlay::CountValues(Attr("Time"));
            // Rounded up because a lone last x still makes a point: seven values are four points.
            const size_t points = (VideoOverlay::CountValues(Attr("Points")) + 1) / 2;
            const size_t segments = model.BezierPath().Segments().size();
            Say("CubicBezierCurve: " + std::to_string(times) + " times, " + std::to_string(points) + " points, " +
                std::to_string(segments) + " segments" + (model.HasBezier() ? "" : " (the curve is off)"));
            // Must come first: the counts are unsigned, and times - 1 would wrap around for an
            // empty list. Neighbouring segments share an end point, so three times make two
            // segments and need 3 * 2 + 1 = 7 points.
            if (times < 2)
                Warn("CubicBezierCurve: needs at least two times; the curve is off");
            else if (points < 3 * (times - 1) + 1)
                Warn("CubicBezierCurve: " + std::to_string(times) + " times need " + std::to_string(3 * (times - 1) + 1) +
                     " points, there are " + std::to_string(points) + ": segments without their four points are dropped");
            // Compares start times only, so the last segment's end needs the separate test below.
            // Times 0, 5, 3 give starts 0 and 5, which rise, but a last segment from 5 to 3. That
            // test asks for segments == times - 1, since only then is the last segment's end the
            // last time given.
            if (auto problem = FallingTimes(model.BezierPath().Segments(), [](const auto& s) { return s.m_dStartTime; }))
                Warn("CubicBezierCurve Time: " + *problem);
            else if (segments > 0 && segments == times - 1 &&
                     model.BezierPath().Segments().back().m_dEndTime < model.BezierPath().Segments().back().m_dStartTime)
                Warn("CubicBezierCurve Time: times out of order: the last time is before the one ahead of it");
        } else {
            // Takes every section not named above and reads it as a transition, so a new section
            // of another sort needs its own branch before this one.
            const int32_t effect = Atoi(Attr("effectid"));
            const TransitionKind* kind = FindTransition(effect);
            Say(element + ": " + std::to_string(Atoi(Attr("Time"))) + " time units (whole), effect " +
                std::to_string(effect) + (kind ? std::string(" ") + kind->m_sName : std::string(" (unknown)")));
            // The range in the text holds as long as the catalogue's numbers run from 0 without
            // gaps.
            if (!kind)
                Warn(element + ": effectid " + std::to_string(effect) + " is not a transition (0 to " +
                     std::to_string(TransitionCatalogue().size() - 1) + ")");
        }
    }
    // Looked up again after the loop because this check needs both transitions at once. A missing
    // one is an empty node that tests false and whose attributes read as empty, so a single
    // transition is still compared with the window.
    const pugi::xml_node begin = root.child("VideoComposeBegin"), end = root.child("VideoComposeEnd");
    const double length = model.EndTime() - model.StartTime();
    // Two whole 32-bit lengths add up in 64 bits.
    const int64_t beginLength = Atoi(begin.attribute("Time").value()), endLength = Atoi(end.attribute("Time").value());
    // Transitions that exactly fill the window pass: 6 and 4 fit a length of 10, 6 and 5 do not.
    // With neither element present nothing is said, even for a negative length, which DescribeRoot
    // reports.
    if ((begin || end) && static_cast<double>(beginLength + endLength) > length)
        Warn("times out of order: the transitions (" + std::to_string(beginLength) + " + " + std::to_string(endLength) +
             ") are longer than the window (" + Number(length) + "): the end transition starts before the start one ends");
}
