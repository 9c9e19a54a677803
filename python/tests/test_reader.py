"""The Python reader on recordings written as the program writes them: every optional line and
column, where rows land on the glove's line and which gaps it finds, damaged files, and one glove
as an MNE Raw."""

import math

import numpy as np
import pandas as pd
import pytest

import velmara
from conftest import line_us, recording, row


def test_reads_every_optional_line_and_column(write):
    lines = [
        "# profile,1,\"Anna, left\"",
        "# pose,1,120:890:90,200:700:80,0:5:90,0:0:0,-10:1000:95.5",
        "# rate,576 packets/s nominal",
        row(0.001736, 1, 0, empty=True, degrees=[None] * 5),
        "# lost,0.003472,1,2",
        "# state,0.004000,1,silent,2 lost on the line",
        row(0.006944, 1, 1, marker="grasp", degrees=[0.5, -1.25, None, 3, 90]),
        "# not recorded,0.008000,1,7",
        "# marker,0.009000,1,\"late, one\"",
        "# calibration,0.009500,1,90:950,101:899,102:898,103:897,104:896",
        "# ended,0.010000",
        "# glove statistics,1,2,0",
        row(0.020000, 1, 9, degrees=[1, 2, 3, 4, 5]),
    ]
    rec = velmara.read(write(recording(lines, degrees=True)))
    assert rec.program == "Velmara 0.1"
    assert rec.origin == pd.Timestamp("2027-01-02T05:15:26.125Z")
    assert rec.started == pd.Timestamp("2027-01-02T05:15:26.123Z")
    assert rec.origin_steady_ns == 5000000000
    assert rec.ended_s == 0.01
    g = rec.gloves[1]
    assert (g.label, g.hand, g.port, g.device) == ("left, A", "Left", 3, "/dev/ttyUSB0")
    assert g.ranges[0] == (100, 900) and g.ranges[4] == (104, 896)
    assert g.profile == "Anna, left"
    assert g.pose["flat"][0] == 120 and g.pose["degrees"][4] == 95.5
    rows = rec.glove(1)
    assert list(rows["seq"]) == [0, 1, 9]
    assert rows["finger5_raw"].tolist() == [(s * 7 + 800) % 1024 for s in (0, 1, 9)]
    assert rows.loc[0, ["finger1_pct", "roll", "acc_z", "finger1_deg"]].isna().all()
    assert rows.loc[1, "finger1_pct"] == 0.1 and rows.loc[1, "finger1_deg"] == 0.5
    assert math.isnan(rows.loc[1, "finger3_deg"])
    assert rec.markers["text"].tolist() == ["grasp", "late, one"]
    assert rec.markers["time_s"].tolist() == [0.006944, 0.009]
    assert rec.markers["seq"].iloc[0] == 1 and math.isnan(rec.markers["seq"].iloc[1])
    assert rec.states.values.tolist() == [[0.004, 1, "silent"]]
    assert rec.calibrations.loc[0, ["finger1_min", "finger1_max"]].tolist() == [90, 950]
    # Two lost on the line, then seq jumps by 7: samples not recorded (and their time).
    assert list(rows["sample"]) == [0, 3, 11]
    assert rec.gaps[["first_sample", "lost_on_line", "not_recorded", "no_packets"]
                    ].values.tolist() == [[1, 2, 0, 0], [4, 0, 7, 0]]


# rows (time_s, seq, state line before?), with origin?, the samples, the gaps
# (first_sample, lost_on_line, not_recorded, no_packets).
PLACEMENT = {
    "steady line": (True, [(line_us(k), k) for k in range(6)], None, list(range(6)), []),
    "clock 2 % slow": (True, [(round(k / 576 / 0.98, 6), k) for k in range(600)], None,
                       list(range(600)), []),
    "three lost on the line": (True, [(line_us(k), 10 + k) for k in range(3)] +
                               [(line_us(6), 13), (line_us(7), 14)],
                               (3, "# lost,0.005208,1,3"), [0, 1, 2, 6, 7], [(3, 3, 0, 0)]),
    "a pause of 0.3 s": (True, [(0, 0), (line_us(1), 1), (line_us(1) + 0.3, 2),
                                (line_us(2) + 0.3, 3)], None, [0, 1, 174, 175],
                         [(2, 0, 0, 172)]),
    "stamps a few ms off are no pause": (True, [(0, 0), (line_us(1), 1),
                                                (line_us(2) + 0.003, 2), (line_us(3), 3)],
                                         None, [0, 1, 2, 3], []),
    "older file: read times off by tens of ms": (False, [(0, 0), (0, 1), (0.04, 2),
                                                         (0.421, 3), (0.421001, 4)], None,
                                                 [0, 1, 2, 3, 4], []),
    "older file: a state change lets the time count": (
        False, [(0, 0), (line_us(1), 1), (line_us(1) + 2, 2)], (2, "# state,0.5,1,gone"),
        [0, 1, 1153], [(2, 0, 0, 1151)]),
    "older file: not recorded": (False, [(0, 0), (line_us(1), 1), (0.009, 7)], None,
                                 [0, 1, 7], [(2, 0, 5, 0)]),
    "older file: a new stream a second later": (
        False, [(0, 500), (line_us(1), 501), (line_us(1) + 1, 0), (line_us(2) + 1, 1)], None,
        [0, 1, 577, 578], [(2, 0, 0, 575)]),
    "lost before the first row": (True, [(0.013472, 0), (0.015208, 1)],
                                  (0, "# lost,0.010000,1,2"), [2, 3], [(0, 2, 0, 0)]),
}


@pytest.mark.parametrize("name", PLACEMENT)
def test_rows_land_on_the_line_and_every_gap_is_found(write, name):
    origin, rows, note, samples, gaps = PLACEMENT[name]
    lines = [row(t, 1, s) for t, s in rows]
    if note:
        lines.insert(note[0], note[1])
    # Another glove's rows and losses between them change nothing.
    lines = [x for r in lines for x in (r, row(0.0001, 2, 0))] + ["# lost,0.0002,2,5"]
    rec = velmara.read(write(recording(lines, origin=origin)))
    assert list(rec.glove(1)["sample"]) == samples
    found = rec.gaps[rec.gaps["glove_id"] == 1]
    assert found[["first_sample", "lost_on_line", "not_recorded", "no_packets"]
                 ].values.tolist() == [list(g) for g in gaps]
    assert (found["samples"] == found[["lost_on_line", "not_recorded", "no_packets"]
                                      ].sum(axis=1)).all()


GOOD = row(0.0, 1, 0)


def spoilt(column, value):
    """GOOD with one field changed."""
    fields = GOOD.split(",")
    fields[velmara.reader.COLUMNS.index(column)] = value
    return ",".join(fields)


# The lines after the head (the first is line 6), the line at fault and what is said of it.
DAMAGED = {
    "a line cut in the middle": ([GOOD, "0.001736,1,1,5,6", GOOD], 7,
                                 "a row that cannot be read (5 fields, not 22)"),
    "a row with a field too many": ([GOOD, GOOD + ",x"], 7, "23 fields, not 22"),
    "a raw value out of the sensor's range": ([GOOD, spoilt("finger2_raw", "1024")], 7,
                                              "finger2_raw is '1024'"),
    "a raw field left empty": ([spoilt("acc_y_raw", "")], 6, "acc_y_raw is ''"),
    "a raw value that is not whole": ([spoilt("acc_z_raw", "2.5")], 6, "acc_z_raw is '2.5'"),
    "text where a number belongs": ([GOOD, spoilt("finger1_pct", "x.1")], 7,
                                    "finger1_pct is 'x.1'"),
    "a time that is no time": ([spoilt("time_s", "soon")], 6, "time_s is 'soon'"),
    "a glove line that cannot be read": (["# glove,2,\"b\",Middle,COM1,,0:1,0:1,0:1,0:1,0:1"],
                                         6, "a glove line that cannot be read"),
    "a lost line without its count": (["# lost,0.5,1"], 6, "a lost line that cannot be read"),
}


@pytest.mark.parametrize("name", DAMAGED)
def test_damaged_files_name_the_line_and_the_fault(write, name):
    lines, line, what = DAMAGED[name]
    path = write(recording(lines, origin=False))
    with pytest.raises(velmara.RecordingError) as e:
        velmara.read(path)
    assert e.value.line == line
    assert what in str(e.value)
    assert str(e.value).startswith("%s, line %d: " % (path, line))


@pytest.mark.parametrize("text, line, what", [
    ("a,b,c\n" + row(0, 1, 0) + "\n", 1, "not the column header of a Velmara recording"),
    ("# Velmara 0.1\n# started,2027-01-02T06:15:26.123+01:00\n", None,
     "no column header: not a Velmara recording"),
    ("", None, "no column header"),
    (b"# Velmara 0.1\n# glove,1,\"\xff\",Left,COM3,,0:1,0:1,0:1,0:1,0:1\n", 2, "not UTF-8 text"),
])
def test_what_is_not_a_recording_is_refused(write, text, line, what):
    with pytest.raises(velmara.RecordingError) as e:
        velmara.read(write(text))
    assert e.value.line == line
    assert what in str(e.value)


def test_a_last_line_cut_short_is_left_out_with_a_warning(write):
    text = recording([row(0, 1, 0), row(line_us(1), 1, 1)]) + "0.003472,1,2,5,6,7"
    with pytest.warns(UserWarning, match="line 9: cut short"):
        rec = velmara.read(write(text))
    assert rec.cut_line == 9
    assert list(rec.glove(1)["seq"]) == [0, 1]


def test_a_recording_without_rows_reads_empty_and_has_no_raw(write):
    rec = velmara.read(write(recording([])))
    assert rec.samples.empty and rec.markers.empty and rec.gaps.empty
    assert list(rec.gloves) == [1]
    assert rec.glove(1).empty
    with pytest.raises(velmara.RecordingError, match="glove 1 has no rows"):
        velmara.to_mne(rec, 1)
    with pytest.raises(KeyError, match="no glove 7"):
        rec.glove(7)


def test_one_glove_as_an_mne_raw(write):
    pytest.importorskip("mne")
    lines = [row(line_us(k), 1, k, marker="grasp" if k == 2 else "", empty=k == 0)
             for k in range(5)]
    lines.insert(5, "# lost,0.008681,1,3")
    lines += [row(line_us(8), 1, 5), row(line_us(9), 1, 6), "# marker,0.03,1,late"]
    rec = velmara.read(write(recording(lines)))
    raw = velmara.to_mne(rec, 1)
    assert raw.info["sfreq"] == 576
    assert raw.ch_names[:5] == ["L little raw", "L ring raw", "L middle raw", "L index raw",
                                "L thumb raw"]
    assert raw.ch_names[8] == "L little %" and raw.ch_names[-1] == "L dyn acc Z"
    data = raw.get_data()
    rows = rec.glove(1)
    assert data.shape == (18, 10)
    for name, column in velmara.channels(rec, 1):
        i = raw.ch_names.index(name)
        expected = rows[column].to_numpy(dtype=float)
        np.testing.assert_array_equal(data[i, rows["sample"]], expected)
        np.testing.assert_array_equal(data[i, 5:8], np.repeat(expected[4], 3))  # the gap
    a = raw.annotations  # MNE keeps onsets to the µs
    np.testing.assert_allclose(a.onset * 576, np.round(a.onset * 576), atol=1e-3)
    got = sorted(zip(np.round(a.onset * 576), np.round(a.duration * 576), a.description))
    assert got == [(2, 0, "grasp"), (5, 3, "BAD_gap lost on the line"), (10, 0, "late")]
    assert raw.info["meas_date"] == pd.Timestamp("2027-01-02T05:15:26.125Z").to_pydatetime()
