/*
 * Maps a stream's state to its fixed word; a value outside the enumeration matches no case and
 * comes out as a question mark.
 */
#include "LinkState.h"

const char* LinkStateName(LinkState state) {
    switch (state) {
    case LinkState::Stopped:
        return "stopped";
    case LinkState::Opening:
        return "opening";
    case LinkState::Streaming:
        return "streaming";
    case LinkState::Silent:
        return "silent";
    case LinkState::Gone:
        return "gone";
    case LinkState::CannotOpen:
        return "cannot open";
    case LinkState::Stopping:
        return "stopping";
    }
    return "?";
}
