"""Shared pieces of the reader's tests: recordings written as the program writes them, and the
recording made from the virtual gloves by the C++ tests (VELMARA_GLOVE_RECORDING)."""

import os

import pytest

HEADER = ("time_s,glove_id,seq,acc_x_raw,acc_y_raw,acc_z_raw,finger1_raw,finger2_raw,"
          "finger3_raw,finger4_raw,finger5_raw,finger1_pct,finger2_pct,finger3_pct,"
          "finger4_pct,finger5_pct,roll,pitch,acc_x,acc_y,acc_z,marker")
DEGREES = ",finger1_deg,finger2_deg,finger3_deg,finger4_deg,finger5_deg"


def row(time_s, glove, seq, marker="", empty=False, degrees=None):
    """A row as the recorder writes it; raw values follow from seq."""
    raw = [str((seq * 131 + 9000 * a) % 65535 - 32767) for a in range(3)]
    raw += [str((seq * 7 + 200 * f) % 1024) for f in range(5)]
    averaged = [""] * 10 if empty else ["%.4f" % (seq / 10 + j) for j in range(10)]
    text = ",".join(["%.6f" % time_s, str(glove), str(seq)] + raw + averaged + [marker])
    if degrees is not None:
        text += "," + ",".join("" if d is None else "%.4f" % d for d in degrees)
    return text


def recording(lines, origin=True, degrees=False, gloves=None):
    head = ["# Velmara 0.1", "# started,2027-01-02T06:15:26.123+01:00"]
    if origin:
        head.append("# origin,2027-01-02T05:15:26.125Z,5000000000")
    head.append("# glove lines: glove,id,label,hand,port,device,finger1..finger5 range as "
                "min:max")
    for g in gloves or ['# glove,1,"left, A",Left,COM3,/dev/ttyUSB0,100:900,101:899,102:898,'
                        '103:897,104:896']:
        head.append(g)
    return "\n".join(head + [HEADER + (DEGREES if degrees else "")] + lines) + "\n"


def line_us(k, t0=0.0):
    """time_s of sample k on a 576 Hz line from t0, as the file rounds it."""
    return round(t0 + k / 576, 6)


@pytest.fixture
def write(tmp_path):
    def write(text, name="rec.csv"):
        path = tmp_path / name
        path.write_bytes(text.encode("utf-8") if isinstance(text, str) else text)
        return path
    return write


def _fixture(name):
    value = os.environ.get(name)
    if not value:
        if os.environ.get("VELMARA_REQUIRE_FIXTURES"):
            pytest.fail("%s is not set" % name)
        pytest.skip("%s is not set (the test command sets it)" % name)
    return value


@pytest.fixture(scope="session")
def glove_recording():
    return _fixture("VELMARA_GLOVE_RECORDING")


@pytest.fixture(scope="session")
def velmara_export():
    return _fixture("VELMARA_EXPORT")
