"""Reads a recording written by Velmara: the comment lines (gloves, profiles and poses,
calibration changes, states, markers, losses) and the rows, into pandas tables."""

import csv
import io
import math
import re
import warnings
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

import numpy as np
import pandas as pd

from . import placement

COLUMNS = (
    "time_s,glove_id,seq,acc_x_raw,acc_y_raw,acc_z_raw,finger1_raw,finger2_raw,finger3_raw,"
    "finger4_raw,finger5_raw,finger1_pct,finger2_pct,finger3_pct,finger4_pct,finger5_pct,roll,"
    "pitch,acc_x,acc_y,acc_z,marker").split(",")
DEGREE_COLUMNS = ["finger%d_deg" % i for i in range(1, 6)]
# Raw counts: always filled, whole numbers within the sensor's range.
RAW_RANGES = dict([("acc_%s_raw" % a, (-32767, 32767)) for a in "xyz"] +
                  [("finger%d_raw" % i, (0, 1023)) for i in range(1, 6)])
# Averaged values (and angles): empty until the averaging window is full, or without a pose.
AVERAGED = (["finger%d_pct" % i for i in range(1, 6)] + ["roll", "pitch"] +
            ["acc_%s" % a for a in "xyz"])

_TIME = re.compile(r"-?\d{1,10}(\.\d{1,6})?\Z")
_INT = re.compile(r"-?\d{1,19}\Z")


class RecordingError(ValueError):
    """A file that is not a recording Velmara wrote, or is damaged: `line` names where."""

    def __init__(self, path, line, what):
        self.path, self.line, self.what = str(path), line, what
        where = "%s, line %d" % (path, line) if line else str(path)
        super().__init__("%s: %s" % (where, what))


@dataclass
class Glove:
    id: int
    label: str = ""
    hand: str = "Right"  # or "Left"
    port: int = 0  # the COM port number
    device: str = ""  # what the port leads to, e.g. /dev/ttyUSB0
    ranges: List[Tuple[int, int]] = field(default_factory=lambda: [(0, 1024)] * 5)
    profile: Optional[str] = None  # applied at the glove's start; None: none
    # {"flat": [...], "flexed": [...], "degrees": [...]} per finger at the start; None: none
    pose: Optional[dict] = None


@dataclass
class Recording:
    path: str
    program: str  # "Velmara 0.1"
    started: Optional[pd.Timestamp]  # the wall clock at the start, with its UTC offset
    origin: Optional[pd.Timestamp]  # UTC of time_s = 0 (files with receive times on the line)
    origin_steady_ns: Optional[int]
    ended_s: Optional[float]
    gloves: Dict[int, Glove]
    # Every row: the CSV's columns (NaN where a field is empty) and `sample`, the row's place
    # on its glove's 576 Hz line (the sample of the EDF+ export).
    samples: pd.DataFrame
    markers: pd.DataFrame  # time_s, glove_id, seq (NaN: a marker no row took), text
    gaps: pd.DataFrame  # see placement.gaps
    states: pd.DataFrame  # time_s, glove_id, state
    calibrations: pd.DataFrame  # time_s, glove_id, finger1_min ... finger5_max
    cut_line: Optional[int] = None  # a last line cut short, left out

    @property
    def has_degrees(self):
        return DEGREE_COLUMNS[0] in self.samples.columns

    def glove(self, glove_id):
        """The rows of one glove, in file order, indexed from 0."""
        if glove_id not in self.gloves:
            raise KeyError("no glove %r in %s (gloves: %s)" %
                           (glove_id, self.path, sorted(self.gloves)))
        rows = self.samples[self.samples["glove_id"] == glove_id]
        return rows.reset_index(drop=True)

    @property
    def frames(self):
        """One DataFrame per glove id."""
        return {g: self.glove(g) for g in self.gloves}


def _fields(text):
    return next(csv.reader([text]))


def _time_us(text):
    if not _TIME.match(text):
        raise ValueError(text)
    whole, _, frac = text.partition(".")
    us = abs(int(whole)) * 1000000 + int((frac + "000000")[:6])
    return -us if text.startswith("-") else us


def _int(text, lo, hi):
    if not _INT.match(text) or not lo <= int(text) <= hi:
        raise ValueError(text)
    return int(text)


def _ranges(parts):
    out = []
    for p in parts:
        lo, sep, hi = p.partition(":")
        if not sep:
            raise ValueError(p)
        out.append((_int(lo, -1000000, 1000000), _int(hi, -1000000, 1000000)))
    return out


def _pose(parts):
    if parts[0] == "none":
        return None
    if len(parts) < 5:
        raise ValueError(parts)
    points = [[float(v) for v in p.split(":")] for p in parts[:5]]
    if any(len(p) != 3 for p in points):
        raise ValueError(parts)
    return {"flat": [p[0] for p in points], "flexed": [p[1] for p in points],
            "degrees": [p[2] for p in points]}


class _Notes:
    """The comment lines, each with the number of rows read before it."""

    def __init__(self):
        self.program = ""
        self.started = self.origin = None
        self.origin_steady_ns = self.ended_s = None
        self.gloves = {}
        self.profiles, self.poses = [], []  # (before_row, glove, value)
        self.calibrations, self.states, self.markers = [], [], []
        self.lost, self.not_recorded = [], []

    def take(self, f, before_row):
        kind = f[0]
        if kind == "started" and len(f) == 2:
            self.started = f[1]
        elif kind == "origin":
            if len(f) < 3 or not f[1]:
                raise ValueError(f)
            self.origin, self.origin_steady_ns = f[1], _int(f[2], -2**63 + 1, 2**63 - 1)
        elif kind == "glove":
            if len(f) != 11 or f[3] not in ("Left", "Right") or not f[4].startswith("COM"):
                raise ValueError(f)
            g = Glove(_int(f[1], 0, 2**31 - 1), f[2], f[3], _int(f[4][3:], 0, 1000000), f[5],
                      _ranges(f[6:11]))
            self.gloves.setdefault(g.id, g)  # a glove that joins again keeps its first line
        elif kind == "profile":
            if len(f) < 3:
                raise ValueError(f)
            self.profiles.append((before_row, _int(f[1], 0, 2**31 - 1), f[2]))
        elif kind == "pose":
            if len(f) < 3:
                raise ValueError(f)
            self.poses.append((before_row, _int(f[1], 0, 2**31 - 1), _pose(f[2:])))
        elif kind == "calibration":
            if len(f) != 8:
                raise ValueError(f)
            self.calibrations.append((before_row, _time_us(f[1]), _int(f[2], 0, 2**31 - 1),
                                      _ranges(f[3:8])))
        elif kind in ("state", "marker", "lost", "not recorded"):
            if len(f) < 4:
                raise ValueError(f)
            note = (_time_us(f[1]), _int(f[2], 0, 2**31 - 1))
            if kind == "state":
                self.states.append(note + (f[3],))
            elif kind == "marker":
                self.markers.append(note + (f[3],))
            else:
                (self.lost if kind == "lost" else self.not_recorded).append(
                    note + (_int(f[3], 0, 2**63 - 1),))
        elif kind == "ended":
            if len(f) < 2:
                raise ValueError(f)
            self.ended_s = _time_us(f[1]) / 1e6


def _row_problem(fields, names):
    """Why one row cannot be read, or None."""
    if len(fields) != len(names):
        return "%d fields, not %d" % (len(fields), len(names))
    for name, value in zip(names, fields):
        try:
            if name == "time_s":
                _time_us(value)
            elif name in ("glove_id", "seq"):
                _int(value, 0, 2**63 - 1)
            elif name in RAW_RANGES:
                _int(value, *RAW_RANGES[name])
            elif name != "marker" and value != "":
                float(value)
        except ValueError:
            return "%s is %r" % (name, value)
    return None


def _rows(path, lines, numbers, names):
    """The rows as a DataFrame; a row that cannot be read raises with its line."""
    if not lines:
        frame = pd.DataFrame({n: pd.Series(dtype=object if n == "marker" else float)
                              for n in names})
        for name in ["glove_id", "seq"] + list(RAW_RANGES):
            frame[name] = frame[name].astype(np.int64)
        return frame
    text = pd.Series(lines, dtype=object)
    quoted = text.str.contains('"', regex=False).to_numpy()
    counts = text.str.count(",").to_numpy() + 1
    for i in np.flatnonzero(quoted):
        counts[i] = len(_fields(lines[i]))
    wrong = np.flatnonzero(counts != len(names))
    if len(wrong):
        i = wrong[0]
        raise RecordingError(path, numbers[i], "a row that cannot be read (%s)" %
                             _row_problem(_fields(lines[i]), names))
    frame = pd.read_csv(io.StringIO("\n".join(lines) + "\n"), header=None, names=names,
                        dtype=str, keep_default_na=False, na_filter=False, engine="c")
    bad = np.zeros(len(frame), dtype=bool)
    out = {}
    for name in names:
        col = frame[name]
        if name == "marker":
            out[name] = col.astype(object)
            continue
        values = pd.to_numeric(col.where(col != ""), errors="coerce")
        if name == "time_s" or name in ("glove_id", "seq") or name in RAW_RANGES:
            lo, hi = RAW_RANGES.get(name, (0 if name != "time_s" else -9e9, 2**62))
            bad |= (values.isna() | (values < lo) | (values > hi)).to_numpy()
            if name != "time_s":
                bad |= (values != values.round()).to_numpy()
        else:
            bad |= ((col != "") & values.isna() & (col.str.lower() != "nan")).to_numpy()
        out[name] = values
    if bad.any():
        i = int(np.flatnonzero(bad)[0])
        why = _row_problem(_fields(lines[i]), names) or "a value out of range"
        raise RecordingError(path, numbers[i], "a row that cannot be read (%s)" % why)
    frame = pd.DataFrame(out)
    for name in ["glove_id", "seq"] + list(RAW_RANGES):
        frame[name] = frame[name].astype(np.int64)
    return frame


def _timestamp(text):
    try:
        return pd.Timestamp(text)
    except ValueError:
        return None


def read(path):
    """Reads a recording. Raises RecordingError (a ValueError) naming the line and what is
    wrong when the file is not a recording or is damaged; a last line cut short (the program
    stopped in the middle of a write) is left out with a warning."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        raise RecordingError(path, data[:e.start].count(b"\n") + 1, "not UTF-8 text") from None
    lines = text.split("\n")
    cut_line = None
    if lines[-1] != "":  # every line the program writes ends with a line end
        cut_line = len(lines)
        warnings.warn("%s, line %d: cut short (the recording stopped in the middle of a "
                      "write); left out" % (path, cut_line))
    lines.pop()
    notes = _Notes()
    names = None
    data_lines, numbers = [], []
    for number, line in enumerate(lines, start=1):
        if line.endswith("\r"):
            line = line[:-1]
        if line.startswith("# "):
            f = _fields(line[2:]) if line[2:] else [""]
            try:
                notes.take(f, len(data_lines))
            except ValueError:
                raise RecordingError(path, number, "a %s line that cannot be read" % f[0]) \
                    from None
            if number == 1:
                notes.program = line[2:]
            continue
        if names is None:
            header = _fields(line) if line else []
            if header not in (COLUMNS, COLUMNS + DEGREE_COLUMNS):
                raise RecordingError(path, number,
                                     "not the column header of a Velmara recording")
            names = header
            continue
        if line:
            data_lines.append(line)
            numbers.append(number)
    if names is None:
        raise RecordingError(path, None, "no column header: not a Velmara recording")
    samples = _rows(path, data_lines, numbers, names)
    return _assemble(path, notes, samples, cut_line)


def _assemble(path, notes, samples, cut_line):
    gloves = dict(notes.gloves)
    first_row = {}
    for i, g in enumerate(samples["glove_id"].to_numpy()):
        first_row.setdefault(int(g), i)
        gloves.setdefault(int(g), Glove(int(g)))  # a row of a glove without its line
    # Profile and pose lines before a glove's first row say what it starts with.
    for before, gid, name in notes.profiles:
        if gid in gloves and before <= first_row.get(gid, math.inf):
            gloves[gid].profile = None if name == "none" else name
    for before, gid, pose in notes.poses:
        if gid in gloves and before <= first_row.get(gid, math.inf):
            gloves[gid].pose = pose
    for before, _, gid, ranges in notes.calibrations:
        if gid in gloves and before <= first_row.get(gid, math.inf):
            gloves[gid].ranges = ranges

    origin = _timestamp(notes.origin) if notes.origin else None
    place = placement.place(samples, notes, trusted=origin is not None)
    samples.insert(3, "sample", place.sample)
    rows_with_marker = samples[samples["marker"] != ""]
    markers = pd.concat([
        pd.DataFrame({"time_s": rows_with_marker["time_s"], "glove_id": rows_with_marker["glove_id"],
                      "seq": rows_with_marker["seq"].astype(float),
                      "text": rows_with_marker["marker"]}),
        pd.DataFrame({"time_s": [t / 1e6 for t, _, _ in notes.markers],
                      "glove_id": [g for _, g, _ in notes.markers],
                      "seq": [np.nan] * len(notes.markers),
                      "text": [m for _, _, m in notes.markers]}),
    ], ignore_index=True).sort_values("time_s", kind="stable", ignore_index=True)
    markers["glove_id"] = markers["glove_id"].astype(np.int64)
    states = pd.DataFrame({"time_s": [t / 1e6 for t, _, _ in notes.states],
                           "glove_id": pd.Series([g for _, g, _ in notes.states], dtype=np.int64),
                           "state": [s for _, _, s in notes.states]})
    calibrations = pd.DataFrame(
        [[t / 1e6, g] + [v for r in ranges for v in r] for _, t, g, ranges in notes.calibrations],
        columns=["time_s", "glove_id"] + ["finger%d_%s" % (i, e) for i in range(1, 6)
                                          for e in ("min", "max")])
    return Recording(path=str(path), program=notes.program,
                     started=_timestamp(notes.started) if notes.started else None,
                     origin=origin, origin_steady_ns=notes.origin_steady_ns,
                     ended_s=notes.ended_s, gloves=gloves, samples=samples, markers=markers,
                     gaps=place.gaps, states=states, calibrations=calibrations,
                     cut_line=cut_line)
