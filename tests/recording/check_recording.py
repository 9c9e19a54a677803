#!/usr/bin/env python3
"""Reads a Velmara recording with Python's csv module, checks its form and prints a summary
(one line per glove: id, rows, first and last seq; one line per marker: glove, seq, text) for
the test to compare with what it recorded. Exits 1 with the reason when the form is wrong."""
import csv
import sys

HEADER = ("time_s,glove_id,seq,acc_x_raw,acc_y_raw,acc_z_raw,finger1_raw,finger2_raw,"
          "finger3_raw,finger4_raw,finger5_raw,finger1_pct,finger2_pct,finger3_pct,"
          "finger4_pct,finger5_pct,roll,pitch,acc_x,acc_y,acc_z,marker,finger1_deg,finger2_deg,"
          "finger3_deg,finger4_deg,finger5_deg").split(",")


def fail(why):
    print(why)
    sys.exit(1)


def main(path):
    with open(path, newline="", encoding="utf-8") as f:
        text = f.read()
    lines = text.split("\n")
    head = []
    while lines and lines[0].startswith("# "):
        head.append(lines.pop(0))
    if not head or not head[0].startswith("# Velmara "):
        fail("no program line")
    gloves = [next(csv.reader([line[2:]])) for line in head if line.startswith("# glove,")]
    for g in gloves:
        if len(g) != 11 or g[3] not in ("Left", "Right") or not g[4].startswith("COM"):
            fail("glove line %r" % (g,))
    body = [line for line in lines if not line.startswith("# ")]
    rows = list(csv.reader(body))
    if rows[0] != HEADER:
        fail("header %r" % (rows[0],))
    per_glove = {}
    markers = []
    last_time = None
    for row in rows[1:]:
        if not row:
            continue
        if len(row) != 27:
            fail("row of %d fields: %r" % (len(row), row))
        t = float(row[0])
        if last_time is not None and t < last_time:
            fail("time goes back at %r" % (row,))
        last_time = t
        ints = [int(v) for v in row[1:11]]
        [float(v) for v in row[11:21]]
        [float(v) for v in row[22:27] if v]
        glove, seq = ints[0], ints[1]
        first, _, count = per_glove.get(glove, (seq, seq, 0))
        per_glove[glove] = (first, seq, count + 1)
        if row[21]:
            markers.append((glove, seq, row[21]))
    for g in gloves:
        print("glove %s %s" % (g[1], g[2]))
    for glove, (first, last, count) in sorted(per_glove.items()):
        print("rows %d %d %d %d" % (glove, count, first, last))
    for glove, seq, text in markers:
        print("marker %d %d %s" % (glove, seq, text))


if __name__ == "__main__":
    main(sys.argv[1])
