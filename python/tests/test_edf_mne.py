"""The recording made from the virtual gloves, exported by velmara-export and opened with
mne.io.read_raw_edf: labels, rate, every raw count exact, the averaged values within the
resolution the header states, the markers and every gap as annotations, and the same as the
Python reader's own to_mne."""

import shutil
import subprocess

import numpy as np
import pytest

import velmara

mne = pytest.importorskip("mne")


def edf_scaling(path):
    """label -> (physical min, physical max, digital min, digital max), from the header."""
    with open(path, "rb") as f:
        head = f.read(256)
        n = int(head[252:256])
        fields = f.read(n * 256)
    width = [16, 80, 8, 8, 8, 8, 8, 80, 8, 32]
    at, columns = 0, []
    for w in width:
        columns.append([fields[at + i * w:at + (i + 1) * w].decode("ascii").strip()
                        for i in range(n)])
        at += n * w
    labels, _, _, pmin, pmax, dmin, dmax = columns[:7]
    return {lab: tuple(float(v[i]) for v in (pmin, pmax, dmin, dmax))
            for i, lab in enumerate(labels)}


@pytest.fixture(scope="module")
def exported(tmp_path_factory, glove_recording, velmara_export):
    folder = tmp_path_factory.mktemp("edf")
    csv = folder / "run.csv"
    shutil.copy(glove_recording, csv)
    done = subprocess.run([velmara_export, "--edf", str(csv)], capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    rec = velmara.read(csv)
    return rec, {g: folder / ("run-glove%d.edf" % g) for g in rec.gloves}


@pytest.mark.parametrize("glove", [1, 2])
def test_mne_reads_every_sample_marker_and_gap(exported, glove):
    rec, files = exported
    raw = mne.io.read_raw_edf(files[glove], preload=True, verbose="error")
    scaling = edf_scaling(files[glove])
    chans = velmara.channels(rec, glove)
    assert raw.ch_names == [name for name, _ in chans]
    assert raw.info["sfreq"] == 576
    rows = rec.glove(glove)
    at = rows["sample"].to_numpy()
    assert at[-1] < raw.n_times < at[-1] + 1 + 144  # padded to whole data records
    data = raw.get_data()
    for i, (name, column) in enumerate(chans):
        values = rows[column].to_numpy(dtype=float)
        got = data[i, at]
        if column.endswith("_raw"):
            np.testing.assert_array_equal(got, values, err_msg=name)
            continue
        pmin, pmax, dmin, dmax = scaling[name]
        resolution = (pmax - pmin) / (dmax - dmin)
        finite = np.isfinite(values)
        assert np.abs(got[finite] - values[finite]).max() <= resolution / 2 + 1e-9, name
        np.testing.assert_allclose(got[~finite], pmin, err_msg=name)  # "no value"

    a = raw.annotations
    onsets = a.onset * 576
    marked = rows[rows["marker"] != ""]
    on_rows = np.array([not d.startswith(("BAD_end", "state ")) for d in a.description])
    # Markers and gaps start on a sample (EDF+ keeps onsets in steps of 100 µs).
    np.testing.assert_allclose(onsets[on_rows], np.round(onsets[on_rows]), atol=0.06)
    markers = sorted((round(o), d) for o, d in zip(onsets, a.description)
                     if not d.startswith(("BAD_", "state ")))
    assert markers == sorted(zip(marked["sample"], marked["marker"]))

    # Every gap the reader finds is there, part by part, and nothing else is a gap.
    want = []
    for _, g in rec.gaps[rec.gaps["glove_id"] == glove].iterrows():
        first = g["first_sample"]
        for n, text in ((g["lost_on_line"], "BAD_gap lost on the line"),
                        (g["not_recorded"], "BAD_gap not recorded"),
                        (g["no_packets"], "BAD_gap no packets")):
            if n:
                want.append((int(first), int(n), text))
                first += n
    got = [(round(o), round(d * 576), t) for o, d, t in zip(onsets, a.duration, a.description)
           if t.startswith("BAD_gap")]
    assert sorted(got) == sorted(want)
    if glove == 2:  # stopped for a second
        assert sum(n for _, n, t in got if t == "BAD_gap no packets") >= 0.9 * 576
    for first, n, _ in want:  # gap samples repeat the last ones before them
        np.testing.assert_array_equal(data[:, first:first + n],
                                      np.repeat(data[:, first - 1:first], n, axis=1))


@pytest.mark.parametrize("glove", [1, 2])
def test_the_readers_raw_is_the_exported_file(exported, glove):
    rec, files = exported
    edf = mne.io.read_raw_edf(files[glove], preload=True, verbose="error")
    own = velmara.to_mne(rec, glove)
    assert own.ch_names == edf.ch_names
    # This MNE reads the start to the second (EDF+ keeps it to 100 µs).
    assert own.info["meas_date"].replace(microsecond=0) == edf.info["meas_date"]
    mine, theirs = own.get_data(), edf.get_data()[:, :own.n_times]
    scaling = edf_scaling(files[glove])
    for i, name in enumerate(own.ch_names):
        pmin, pmax, dmin, dmax = scaling[name]
        finite = np.isfinite(mine[i])
        assert np.abs(mine[i, finite] - theirs[i, finite]).max() <= \
            (pmax - pmin) / (dmax - dmin) / 2 + 1e-9, name
    ours = sorted((round(o * 576), round(d * 576), t) for o, d, t in
                  zip(own.annotations.onset, own.annotations.duration,
                      own.annotations.description))
    exported_notes = sorted((round(o * 576), round(d * 576), t) for o, d, t in
                            zip(edf.annotations.onset, edf.annotations.duration,
                                edf.annotations.description)
                            if not t.startswith(("state ", "BAD_end", "profile ", "pose ",
                                                 "calibration ")))
    assert ours == exported_notes
