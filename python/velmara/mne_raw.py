"""One glove of a recording as an MNE Raw: its signals on the glove's 576 Hz line, named as
the EDF+ export names them, with the markers and the gaps as annotations."""

import datetime

import numpy as np

from .placement import SAMPLE_RATE
from .reader import RecordingError

# Longest glove line made into one Raw: a day (the export's limit too).
MAX_SAMPLES = 24 * 3600 * SAMPLE_RATE
_RIGHT = ["thumb", "index", "middle", "ring", "little"]


def finger_names(hand):
    """Finger names of columns finger1..finger5 for a glove of `hand` ("Left"/"Right")."""
    return list(reversed(_RIGHT)) if hand == "Left" else list(_RIGHT)


def channels(recording, glove_id):
    """(channel name, CSV column) of the glove's signals, in the EDF+ export's order."""
    g = recording.gloves[glove_id]
    h = "L " if g.hand == "Left" else "R "
    names = finger_names(g.hand)
    out = [(h + names[i] + " raw", "finger%d_raw" % (i + 1)) for i in range(5)]
    out += [(h + "acc %s raw" % a.upper(), "acc_%s_raw" % a) for a in "xyz"]
    out += [(h + names[i] + " %", "finger%d_pct" % (i + 1)) for i in range(5)]
    out += [(h + "roll", "roll"), (h + "pitch", "pitch")]
    out += [(h + "dyn acc %s" % a.upper(), "acc_%s" % a) for a in "xyz"]
    if recording.has_degrees and recording.glove(glove_id)[
            ["finger%d_deg" % i for i in range(1, 6)]].notna().to_numpy().any():
        out += [(h + names[i] + " deg", "finger%d_deg" % (i + 1)) for i in range(5)]
    return out


def _start_us(recording):
    """µs since 1970 (UTC) of time_s = 0, or None."""
    start = recording.origin if recording.origin is not None else recording.started
    if start is None:
        return None
    if start.tzinfo is None:
        start = start.tz_localize("UTC")
    return start.value // 1000


def to_mne(recording, glove_id, verbose=False):
    """An mne.io.RawArray of one glove: misc channels at 576 Hz, samples without a packet
    repeating the last values (annotated "BAD_gap ..."), averaged values NaN where the file
    has none, the markers as annotations, the measurement date the wall clock of sample 0."""
    import mne

    rows = recording.glove(glove_id)
    if rows.empty:
        raise RecordingError(recording.path, None, "glove %d has no rows" % glove_id)
    at = rows["sample"].to_numpy()
    total = int(at[-1]) + 1
    if total > MAX_SAMPLES:
        raise RecordingError(recording.path, None,
                             "glove %d: its rows span more than 24 hours" % glove_id)
    last = np.maximum(np.searchsorted(at, np.arange(total), side="right") - 1, 0)
    chans = channels(recording, glove_id)
    data = np.vstack([rows[col].to_numpy(dtype=float)[last] for _, col in chans])
    info = mne.create_info([name for name, _ in chans], SAMPLE_RATE, ch_types="misc",
                           verbose=verbose)
    raw = mne.io.RawArray(data, info, verbose=verbose)

    times = np.round(rows["time_s"].to_numpy() * 1e6).astype(np.int64)
    start_us = int(times[0] - int(at[0]) * 1e6 / SAMPLE_RATE)
    end_s = total / SAMPLE_RATE

    def onset(time_s):  # a moment given as time_s, on this glove's line
        k = np.searchsorted(times, round(time_s * 1e6), side="right") - 1
        s = (time_s * 1e6 - start_us) / 1e6 if k < 0 else \
            at[k] / SAMPLE_RATE + (time_s * 1e6 - times[k]) / 1e6
        return min(max(s, 0.0), end_s)

    onsets, durations, texts = [], [], []
    for _, gap in recording.gaps[recording.gaps["glove_id"] == glove_id].iterrows():
        first = int(gap["first_sample"])
        for n, text in ((gap["lost_on_line"], "BAD_gap lost on the line"),
                        (gap["not_recorded"], "BAD_gap not recorded"),
                        (gap["no_packets"], "BAD_gap no packets")):
            if n > 0:
                onsets.append(first / SAMPLE_RATE)
                durations.append(n / SAMPLE_RATE)
                texts.append(text)
                first += int(n)
    marked = rows[rows["marker"] != ""]
    onsets += list(marked["sample"] / SAMPLE_RATE)
    durations += [0.0] * len(marked)
    texts += list(marked["marker"])
    lines = recording.markers[(recording.markers["glove_id"] == glove_id) &
                              recording.markers["seq"].isna()]
    onsets += [onset(t) for t in lines["time_s"]]
    durations += [0.0] * len(lines)
    texts += list(lines["text"])

    start = _start_us(recording)
    if start is not None:
        start = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc) + \
            datetime.timedelta(microseconds=start + start_us)
        raw.set_meas_date(start)
    raw.set_annotations(mne.Annotations(onsets, durations, texts, orig_time=start))
    return raw
