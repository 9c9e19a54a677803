// The states of a glove's stream, and their names as files and OSC carry them.
#pragma once

enum class LinkState {
    Stopped,    // no thread samples the glove (a replay: paused or ended)
    Opening,    // opening the device, or opened and waiting for the first packet
    Streaming,  // packets arrive
    Silent,     // open, but no packet for longer than the link's silence limit
    Gone,       // the device went away; reopened by the same name once it is back
    CannotOpen, // the device could not be opened; retried until stopped
    Stopping,   // asked to stop; the thread has not let go yet
};

// The state's word in recordings and OSC status messages: "stopped", "opening", "streaming",
// "silent", "gone", "cannot open", "stopping". Readers of stored files rely on these words.
const char* LinkStateName(LinkState state);
