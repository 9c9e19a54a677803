/*
 * Builds the HTML page of a report as one string, from front to back. ToHtml writes the head with
 * the style sheet, the verdict and the summary table, then a section per glove that ends in the
 * drawing from GloveFigure. Labels, causes, marker texts and other free text pass through HtmlText
 * where they become markup, so helpers that compose sentences return plain text and leave the
 * escaping to their caller. No state is shared between the functions; the order of the appends is
 * the order on the page.
 */
#include "ReportOutput.h"
#include "ReportSvg.h"
#include "ReportText.h"

namespace report {

namespace {

// The v- classes have to match what VerdictName returns, and the svg.glove classes those that
// ReportSvg.cpp gives its shapes; an SVG shape without a rule is filled black. The text goes into
// the style element unescaped, so keep < and & out of it or the page stops parsing as XML.
const char kStyle[] = R"(
body { font-family: sans-serif; margin: 24px; color: #222; max-width: 960px; }
h1 { font-size: 20px; margin-bottom: 4px; }
h2 { font-size: 16px; margin: 28px 0 6px; }
.sub { color: #666; margin: 0 0 12px; }
.verdict { font-size: 18px; padding: 10px 14px; border-radius: 4px; margin: 12px 0 18px; }
.v-complete { background: #e3f4e1; border-left: 6px solid #3c9a35; }
.v-gaps { background: #fdf3d8; border-left: 6px solid #d5a021; }
.v-losses { background: #fbe3e1; border-left: 6px solid #c8372d; }
table { border-collapse: collapse; font-size: 13px; }
th, td { padding: 3px 8px; border-bottom: 1px solid #ddd; text-align: right; }
th:first-child, td:first-child { text-align: left; }
ul { font-size: 13px; margin: 4px 0; }
svg.glove text { font-size: 11px; fill: #333; }
svg.glove text.title { font-size: 12px; font-weight: bold; }
svg.glove text.note { fill: #888; }
svg.glove text.gaptext { fill: #8c2318; }
svg.glove .frame { fill: #fafafa; stroke: #bbb; }
svg.glove .gap { fill: #e8533f; fill-opacity: 0.28; }
svg.glove .nominal { stroke: #3c9a35; stroke-dasharray: 4 3; }
svg.glove .rate { fill: none; stroke: #2a62b8; stroke-width: 1.5; }
svg.glove .loss { stroke: #c8372d; stroke-width: 2; }
svg.glove .marker { stroke: #8a3fb8; stroke-dasharray: 2 2; }
svg.glove .tick { stroke: #888; }
svg.glove .bar { fill: #2a62b8; }
svg.glove .track { fill: #f0f0f0; }
svg.glove .range { fill: #9cc3ef; }
svg.glove .seen { stroke: #222; stroke-width: 2; }
)";

// Takes plain text: escaping here a second time would show entities such as &amp;amp; to the
// reader.
std::string Cell(const std::string& text) {
    return "<td>" + HtmlText(text) + "</td>";
}

// `v` is a percentage already, not a fraction: 0.25 gives "0.250 %".
std::string Pct(double v) {
    return Fixed(v, 3) + " %";
}

std::string Summary(const Report& r) {
    std::string out = "<table class=\"gloves\"><tr><th>glove</th><th>rows</th><th>duration</th>"
                      "<th>rate</th><th>lost</th><th>gaps</th><th>reconnects</th>"
                      "<th>timing RMS / max</th><th>verdict</th></tr>";
    for (const GloveReport& g : r.gloves) {
        // Nine cells, in the order of the nine headings above; a column added to one must be added
        // to the other. The lost count is the sum of line losses and packets not recorded, so 3
        // and 2 show as 5, while Section lists them apart.
        out += "<tr>" + Cell(std::to_string(g.id) + " " + g.label) + Cell(std::to_string(g.rows)) +
               Cell(Fixed(g.durationS, 2) + " s") +
               Cell(Fixed(g.rateHz, 1) + " /s (" + Fixed(g.ratePct, 1) + " %)") +
               Cell(std::to_string(g.lost + g.notRecorded) + " (" + Pct(g.lossPct) + ")") +
               Cell(std::to_string(g.gaps.size()) + ", " + Fixed(g.gapS, 2) + " s (" +
                    Pct(g.gapPct) + ")") +
               Cell(std::to_string(g.reconnects)) +
               Cell(Fixed(g.timingRmsMs, 3) + " / " + Fixed(g.timingMaxMs, 3) + " ms") +
               Cell(VerdictName(g.verdict)) + "</tr>";
    }
    return out + "</table>";
}

// Both arrays must hold five values: the sizes in the parameter list are not checked, as arrays
// are passed as pointers. Limits of 100 and 900 for the first finger start the text with
// "100:900".
std::string Ranges(const int fmin[5], const int fmax[5]) {
    std::string out;
    for (int f = 0; f < 5; ++f)
        out += (f ? ", " : "") + std::to_string(fmin[f]) + ":" + std::to_string(fmax[f]);
    return out;
}

// "finger 1 100 flat to 900 at 90.00 deg, finger 2 no angle, ..."; "none".
std::string Pose(const PoseCalibration& p) {
    if (!p.valid)
        return "none";
    std::string out;
    for (int f = 0; f < PoseCalibration::kFingers; ++f) {
        out += (f ? ", finger " : "finger ") + std::to_string(f + 1) + " ";
        // The whole chain of + belongs to the first branch, so a finger without an angle adds just
        // "no angle" and its calibration values are not read.
        out += p.HasAngle(f) ? Fixed(p.flat[f], 0) + " flat to " + Fixed(p.flexed[f], 0) + " at " +
                                   Fixed(p.flexedDeg[f], 2) + " deg"
                             : std::string("no angle");
    }
    return out;
}

std::string Item(const std::string& text) {
    return "<li>" + HtmlText(text) + "</li>";
}

// The list opened in the heading statement is closed in the return statement, so whatever is added
// in between must be an Item. The id attribute gives links a target, such as glove-3 for id 3.
std::string Section(const GloveReport& g) {
    std::string out = "<section class=\"glove\" id=\"glove-" + std::to_string(g.id) + "\">";
    out += "<h2>" +
           HtmlText("Glove " + std::to_string(g.id) + " \"" + g.label + "\" (" + g.hand + ", COM" +
                    std::to_string(g.comport) + ")") +
           "</h2><ul>";
    out += Item(std::to_string(g.rows) + " rows from " + Fixed(g.startS, 3) + " s to " +
                Fixed(g.endS, 3) + " s; the glove's own rate " + Fixed(g.lineRateHz, 2) +
                " packets/s");
    // A negative discardedBytes marks a count that the recording does not carry; printed as a
    // number it would read as a measurement. A count of 0 is a real value and is shown.
    out += Item(
        std::to_string(g.lost) + " packets lost on the line, " + std::to_string(g.notRecorded) +
        " not recorded; " + std::to_string(g.reconnects) + " reconnects; discarded bytes " +
        (g.discardedBytes < 0 ? std::string("not in the file") : std::to_string(g.discardedBytes)));
    for (const Gap& gap : g.gaps)
        out += Item("gap at " + Fixed(gap.startS, 3) + " s, " + Fixed(gap.lengthS, 3) +
                    " s long: " + gap.cause);
    // An empty profile name and a profile called "none" read alike here; the JSON report tells
    // them apart with null.
    out += Item("calibration profile: " + (g.profile.empty() ? std::string("none") : g.profile));
    for (const RangesAt& c : g.calibration)
        out += Item("finger ranges from " + Fixed(c.timeS, 3) + " s: " + Ranges(c.fmin, c.fmax));
    for (const PoseAt& p : g.poses)
        out += Item("pose calibration from " + Fixed(p.timeS, 3) + " s: " + Pose(p.pose));
    for (const Marker& m : g.markers)
        out += Item("marker at " + Fixed(m.timeS, 3) + " s: " + m.text);
    return out + "</ul>" + GloveFigure(g) + "</section>";
}

} // namespace

// The self-closed meta tag and the escaped title keep the result well-formed as XML, where an
// unclosed tag or a bare & in a file name would stop the parser.
std::string ToHtml(const Report& r) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                      "<title>" +
                      HtmlText("Recording quality: " + r.source) + "</title><style>" + kStyle +
                      "</style></head><body>";
    out += "<h1>" + HtmlText("Recording quality: " + r.source) + "</h1>";
    out += "<p class=\"sub\">" +
           HtmlText(r.program + ", started " + r.started + ", " + Fixed(r.durationS, 3) +
                    " s; threshold " + Fixed(r.options.maxLossPct, 3) +
                    " % of packets lost or of time in gaps") +
           "</p>";
    // The verdict's name becomes part of a class name without escaping, so it has to be a plain
    // word without spaces: "gaps" selects the .v-gaps colours.
    out += "<p id=\"verdict\" class=\"verdict v-" + std::string(VerdictName(r.verdict)) + "\">" +
           HtmlText(VerdictLine(r)) + "</p>";
    out += Summary(r);
    for (const GloveReport& g : r.gloves)
        out += Section(g);
    return out + "</body></html>\n";
}

} // namespace report
