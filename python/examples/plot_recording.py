#!/usr/bin/env python3
"""Plots each glove's finger percentages from a Velmara recording, with its markers and its
gaps (the stretches without packets), into a PNG:

    python3 python/examples/plot_recording.py REC.csv OUT.png
"""
import sys

import matplotlib
import numpy as np

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import velmara  # noqa: E402


def main(csv, png):
    rec = velmara.read(csv)
    fig, axes = plt.subplots(len(rec.gloves), 1, figsize=(8, 2.4 * len(rec.gloves)),
                             sharex=True, squeeze=False)
    for ax, (gid, glove) in zip(axes[:, 0], rec.gloves.items()):
        rows = rec.glove(gid)
        # No line across a gap: a break wherever the next row is not the next sample.
        breaks = np.flatnonzero(np.diff(rows["sample"].to_numpy()) > 1) + 1
        t = np.insert(rows["time_s"].to_numpy(), breaks, np.nan)
        for i, name in enumerate(velmara.finger_names(glove.hand)):
            v = np.insert(rows["finger%d_pct" % (i + 1)].to_numpy(), breaks, np.nan)
            ax.plot(t, v, lw=1, label=name)
        for _, gap in rec.gaps[rec.gaps["glove_id"] == gid].iterrows():
            ax.axvspan(gap["time_s"], gap["time_s"] + gap["duration_s"], color="0.85", zorder=0,
                       label="gap")
        for _, m in rec.markers[rec.markers["glove_id"] == gid].iterrows():
            ax.axvline(m["time_s"], color="k", lw=0.8, ls="--")
            ax.annotate(m["text"], (m["time_s"], 1.02), xycoords=("data", "axes fraction"),
                        fontsize=8)
        ax.set_ylabel("%")
        ax.set_title("glove %d '%s', %s" % (gid, glove.label, glove.hand), fontsize=9,
                     loc="left", pad=14)
        handles, labels = ax.get_legend_handles_labels()
        unique = dict(zip(labels, handles))
        ax.legend(unique.values(), unique.keys(), fontsize=7, ncol=6, loc="lower right")
    axes[-1, 0].set_xlabel("time_s (s since the recording started)")
    fig.tight_layout()
    fig.savefig(png, dpi=100)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
