#!/usr/bin/env python3
"""How far a recording's times lie from each glove's straight line.

For every glove: packets on its line (rows, plus the packets its "# lost" lines count), the
least-squares line of time_s against that packet number, the distance of the rows from it
(RMS and largest), its slope against the nominal 1/576 s, the steps of time_s that are zero or
negative, and whether the rows of all gloves are in time order.

With GLOVE=SIMLOG arguments (the log of the virtual glove that played glove GLOVE, started
with --keep-schedule), also the distance of each row from the time its packet was sent:
packet k at "packet 0 due at N ns" + k / 576 s, on the steady clock of the "# origin" line (the
glove's first run only: its seq counts from the virtual glove's packet 0).

usage: line_fit.py RECORDING.csv [SKIP_SECONDS [GLOVE=SIMLOG ...]]
       (the first SKIP_SECONDS of each glove left out, default 1)
"""
import csv
import math
import sys

NOMINAL = 1 / 576


def main():
    path = sys.argv[1]
    skip = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    due = {}  # glove -> steady ns of its packet 0
    for arg in sys.argv[3:]:
        g, log = arg.split("=", 1)
        for line in open(log):
            if line.startswith("packet 0 due at "):
                due[int(g)] = int(line.split()[4])  # the first run's start
                break
    origin = None
    rows = {}      # glove -> list of (line index, time_s)
    lost = {}      # glove -> packets lost so far
    order_ok = True
    last_time = -math.inf
    header = None
    with open(path, newline="") as f:
        for rec in csv.reader(f):
            if not rec:
                continue
            if rec[0].startswith("# "):
                kind = rec[0][2:]
                if kind == "origin":
                    origin = int(rec[2])
                if kind == "lost":
                    g = int(rec[2])
                    lost[g] = lost.get(g, 0) + int(rec[3])
                continue
            if header is None:
                header = rec
                continue
            t = float(rec[0])
            g = int(rec[1])
            seq = int(rec[2])
            order_ok = order_ok and t >= last_time
            last_time = max(last_time, t)
            rows.setdefault(g, []).append((seq + lost.get(g, 0), t))
    print(f"file {path}: gloves {sorted(rows)}, rows in time order: {'yes' if order_ok else 'NO'}")
    for g, pts in sorted(rows.items()):
        steps_le0 = sum(1 for a, b in zip(pts, pts[1:]) if b[1] - a[1] <= 0)
        t0 = pts[0][1]
        use = [(n, t) for n, t in pts if t - t0 >= skip]
        if len(use) < 3:
            print(f"glove {g}: too few rows")
            continue
        k = len(use)
        mn = sum(n for n, _ in use) / k
        mt = sum(t for _, t in use) / k
        sxx = sum((n - mn) ** 2 for n, _ in use)
        sxt = sum((n - mn) * (t - mt) for n, t in use)
        slope = sxt / sxx
        res = [t - (mt + slope * (n - mn)) for n, t in use]
        rms = math.sqrt(sum(r * r for r in res) / k)
        worst = max(abs(r) for r in res)
        print(f"glove {g}: rows {len(pts)}, lost on the line {lost.get(g, 0)}, steps <= 0: "
              f"{steps_le0}; from {skip:g} s on: distance from the line RMS {rms * 1e3:.3f} ms, "
              f"max {worst * 1e3:.3f} ms, slope {(slope / NOMINAL - 1) * 100:+.4f} % of 1/576 s")
        if g in due and origin is not None:
            # seq counts the glove's packets from the first the link received, the virtual
            # glove's packet 0 (the line index adds the packets lost on the line).
            base = (due[g] - origin) / 1e9
            err = [t - (base + n * NOMINAL) for n, t in use]
            e_rms = math.sqrt(sum(e * e for e in err) / k)
            print(f"glove {g}: from the send times: mean {sum(err) / k * 1e3:+.3f} ms, RMS "
                  f"{e_rms * 1e3:.3f} ms, max {max(abs(e) for e in err) * 1e3:.3f} ms")


if __name__ == "__main__":
    main()
