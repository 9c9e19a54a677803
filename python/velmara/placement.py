"""Where each row lands on its glove's 576 Hz line, and the gaps: the samples without a packet,
by what the file says about them. The same rule as the EDF+ export's."""

from dataclasses import dataclass

import numpy as np
import pandas as pd

SAMPLE_RATE = 576  # packets a second on a glove's line (115200 baud, 20 bytes a packet)
US_PER_SAMPLE = 1e6 / SAMPLE_RATE
# Time without packets beyond what the losses explain counts only past this: a stamp a little
# off its line is no pause.
MIN_PAUSE_US = 10000

GAP_COLUMNS = ["glove_id", "time_s", "first_sample", "samples", "lost_on_line", "not_recorded",
               "no_packets", "duration_s"]


@dataclass
class Placement:
    sample: np.ndarray  # per row of the recording
    gaps: pd.DataFrame


def _step_of(t_running_max, times):
    """The row each note belongs to: the first at or after its time (len: after the last)."""
    return np.searchsorted(t_running_max, np.asarray(times, dtype=np.int64), side="left")


def place(samples, notes, trusted):
    """Consecutive rows are consecutive samples unless the file says packets are missing between
    them: "# lost" counts (lost on the line) and jumps of seq (not recorded). Time passing
    without packets counts too where the times can be trusted for it: always in files with an
    origin line (times on the glove's line), in older files only across a state change or a
    restart of the stream (seq starting again)."""
    times = np.round(samples["time_s"].to_numpy(dtype=float) * 1e6).astype(np.int64)
    gids = samples["glove_id"].to_numpy()
    seqs = samples["seq"].to_numpy()
    sample = np.zeros(len(samples), dtype=np.int64)
    gaps = []
    for gid in pd.unique(gids):
        idx = np.flatnonzero(gids == gid)
        t, s, n = times[idx], seqs[idx], len(idx)
        latest = np.maximum.accumulate(t)
        lost = [(tt, c) for tt, g, c in notes.lost if g == gid]
        lost_at = np.zeros(n + 1, dtype=np.int64)
        if lost:
            np.add.at(lost_at, _step_of(latest, [x[0] for x in lost]),
                      np.array([x[1] for x in lost], dtype=np.int64))
        state_at = np.zeros(n + 1, dtype=bool)
        state_at[_step_of(latest, [tt for tt, g, _ in notes.states if g == gid])] = True
        lead = int(lost_at[0])
        dseq = s[1:] - s[:-1]
        same = dseq > 0
        not_recorded = np.where(same, dseq - 1, 0)
        stated = lost_at[1:n] + not_recorded
        by_time = np.floor((t[1:] - t[:-1]) / US_PER_SAMPLE + 0.5).astype(np.int64) - 1
        by_time = np.where(trusted | state_at[1:n] | ~same, by_time, 0)
        by_time = np.where((by_time - stated) * US_PER_SAMPLE < MIN_PAUSE_US, 0, by_time)
        missing = np.maximum(stated, by_time)
        at = lead + np.concatenate([[0], np.cumsum(1 + missing)])
        sample[idx] = at
        if lead:
            gaps.append((gid, (t[0] - lead * US_PER_SAMPLE) / 1e6, 0, lead, lead, 0, 0))
        for k in np.flatnonzero(missing > 0):
            gaps.append((gid, (t[k] + US_PER_SAMPLE) / 1e6, int(at[k]) + 1, int(missing[k]),
                         int(lost_at[k + 1]), int(not_recorded[k]),
                         int(missing[k] - stated[k])))
    table = pd.DataFrame(gaps, columns=GAP_COLUMNS[:-1])
    for c in GAP_COLUMNS[2:-1] + ["glove_id"]:
        table[c] = table[c].astype(np.int64)
    table["duration_s"] = table["samples"] / SAMPLE_RATE
    return Placement(sample, table.sort_values(["glove_id", "first_sample"], ignore_index=True))
