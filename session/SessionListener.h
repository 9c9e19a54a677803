// What a view or consumer hears from the session. Every call comes on the GUI thread, after the
// change: an operation's listeners are told before the operation returns, a change that a
// sampling or replay thread made is told once the GUI thread takes its notice. The defaults do
// nothing, so a listener overrides only what it follows.
#pragma once

class SessionListener {
public:
    virtual ~SessionListener() = default;

    // Gloves came or went: added to or removed from the project, a replay's gloves listed or
    // dropped. The whole list is to be read again.
    virtual void GlovesChanged() {}
    // Some glove's link changed its state, its stream's calibration or its count of packets lost
    // on the line (one call for any number of changes). A removed glove still stopping leaves the gloves of the run with the change
    // that ends its thread.
    virtual void LinkStatesChanged() {}
    // The glove on the displays changed, or there is none any more.
    virtual void SelectionChanged() {}
    // The replay started, was paused or resumed, or ended.
    virtual void ReplayChanged() {}
};
