/*
 * Divides the bar's width in three steps: each shown field gets its shortest form, longer forms
 * are handed out by importance while they fit, and the flexible field absorbs the difference.
 * SessionBarFields prepares the input for the main window's bar.
 */
#include "StatusLayout.h"

#include <algorithm>
#include <numeric>

StatusPlan PlanStatusBar(const std::vector<StatusFieldForms>& fields, int width, int padding,
                         const std::function<int(const std::string&)>& measure) {
    const std::size_t n = fields.size();
    StatusPlan plan{std::vector<int>(n, 0), std::vector<int>(n, -1)};
    const auto need = [&](std::size_t i, int form) {
        return measure(fields[i].forms[form]) + padding + fields[i].extra;
    };
    int used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (fields[i].forms.empty())
            continue;
        plan.form[i] = static_cast<int>(fields[i].forms.size()) - 1;
        plan.widths[i] = need(i, plan.form[i]);
        used += plan.widths[i];
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps fields of equal importance in bar order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return fields[a].importance < fields[b].importance;
    });
    for (const std::size_t i : order) {
        for (int f = 0; f < plan.form[i]; ++f) { // longest first
            // Only the growth over the shortest form counts. With 120 of 200 pixels used,
            // replacing a width of 40 by 130 would reach 210 and is passed over; 90 reaches 170
            // and is taken. A hidden field's form of -1 skips the loop.
            const int more = need(i, f) - plan.widths[i];
            if (used + more <= width) {
                used += more;
                plan.widths[i] += more;
                plan.form[i] = f;
                break;
            }
        }
    }
    // The flexible field takes the rest, or gives up what the others need.
    for (std::size_t i = 0; i < n; ++i)
        if (fields[i].flexible && plan.form[i] >= 0) {
            // At width 800 with 700 used, a field of 200 grows to 300; at width 600 it shrinks to
            // 100. It stops at 0, so the total can still exceed a very narrow bar.
            plan.widths[i] = std::max(0, plan.widths[i] + width - used);
            break;
        }
    return plan;
}

std::vector<StatusFieldForms> SessionBarFields(const std::vector<std::string> forms[kSessionFields],
                                               int dotWidth, int gripWidth) {
    // In SessionField order: glove, count, signs, replay, recording.
    static const int importance[kSessionFields] = {1, 4, 3, 2, 0};
    std::vector<StatusFieldForms> fields(kSessionFields);
    for (int i = 0; i < kSessionFields; ++i) {
        fields[i].forms = forms[i];
        fields[i].importance = importance[i];
    }
    fields[kGloveField].flexible = true;
    fields[kRecordingField].extra = dotWidth;
    for (int i = kSessionFields - 1; i >= 0; --i)
        if (!fields[i].forms.empty()) {
            // Added to what is there, since the last shown field may be the recording's with its
            // dot.
            fields[i].extra += gripWidth;
            break;
        }
    return fields;
}
