// How the status bar's fields share its width: each field offers its text in forms from the
// longest to the shortest; every shown field gets at least its shortest form, then the fields in
// order of importance get the longest form that still fits, and the flexible field (the shown
// glove's) takes what is left. Pure: the text measure is a parameter.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct StatusFieldForms {
    std::vector<std::string> forms; // longest first; none: the field is hidden (width 0)
    int importance = 0;             // 0 gets its longer forms first
    bool flexible = false;          // takes the width left over
    int extra = 0;                  // pixels beyond the text (a drawn sign, the size grip)
};

struct StatusPlan {
    std::vector<int> widths; // per field, in pixels; 0 for a hidden field
    std::vector<int> form;   // per field, the form shown; -1 for a hidden field
};

// For a bar `width` pixels wide; every shown field also takes `padding` pixels around its text.
StatusPlan PlanStatusBar(const std::vector<StatusFieldForms>& fields, int width, int padding,
                         const std::function<int(const std::string&)>& measure);

// The main window's bar: its fields, left to right, and how they are weighed. The recording's
// state goes first, then the shown glove's (which also takes what is left), the replay's, the
// streaming sign and the count; `dotWidth` is the recording's red dot (0 while none runs), and
// the size grip (`gripWidth`) sits over the last shown field.
enum SessionField { kGloveField, kCountField, kSignsField, kReplayField, kRecordingField };
constexpr int kSessionFields = 5;
constexpr int kSessionPadding = 14; // a field's borders, text margins and a little air
std::vector<StatusFieldForms> SessionBarFields(const std::vector<std::string> forms[kSessionFields],
                                               int dotWidth, int gripWidth);
