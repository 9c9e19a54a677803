#!/usr/bin/env python3
"""velmara-report on recordings written here: its exit codes and messages, the JSON field by
field, and the HTML page parsed as XML (well-formed, the verdict line, one SVG per glove,
nothing loaded from elsewhere).  usage: test_report_tool.py VELMARA_REPORT"""
import json
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

TOOL = None
PERIOD_US = 1e6 / 576
HEADER = ("time_s,glove_id,seq,acc_x_raw,acc_y_raw,acc_z_raw,finger1_raw,finger2_raw,"
          "finger3_raw,finger4_raw,finger5_raw,finger1_pct,finger2_pct,finger3_pct,"
          "finger4_pct,finger5_pct,roll,pitch,acc_x,acc_y,acc_z,marker")
GLOVE_KEYS = {
    "id", "label", "hand", "port", "device", "profile", "verdict", "start_s", "end_s",
    "duration_s", "rows", "rate_hz", "rate_pct", "line_rate_hz", "lost", "losses",
    "not_recorded", "loss_pct", "gaps", "gap_s", "gap_pct", "reconnects", "discarded_bytes",
    "timing_rms_ms", "timing_max_ms", "timing_histogram", "calibration", "raw_range",
    "markers", "rate_strip", "poses"}
TOP_KEYS = {
    "report", "recording", "program", "started", "origin", "losses_noted", "duration_s",
    "nominal_rate_hz", "max_loss_pct", "min_gap_s", "verdict", "verdict_line", "gloves"}


def row(t_us, glove, seq, marker="", finger=200):
    fingers = ",".join(str(finger + j) for j in range(5))
    return "%.6f,%d,%d,1,2,3,%s,1.0,2.0,3.0,4.0,5.0,0.5,-0.5,0.1,0.2,0.9,%s" % (
        t_us / 1e6, glove, seq, fingers, marker)


def recording(body, gloves=((1, "Right hand", "Right", 3),)):
    head = ["# Velmara 0.1", "# started,2027-01-02T06:00:00.000+00:00",
            "# origin,2027-01-02T05:00:00.000Z,1000"]
    for gid, label, hand, port in gloves:
        head.append('# glove,%d,"%s",%s,COM%d,/dev/ttyUSB%d,10:1000,0:1024,0:1024,0:1024,0:1024'
                    % (gid, label, hand, port, gid))
    return "\n".join(head + [HEADER] + body) + "\n"


def pulled_cable():
    """Glove 1 streams 4 s. Glove 2 "Left <&>" loses one packet at 0.5 s, is unplugged after
    1 s and back at 3 s (packet index times), with a marker on its first row back."""
    body = []
    seq2 = 0
    for k in range(2304):
        body.append(row(k * PERIOD_US, 1, k))
        if k == 288:
            body.append("# lost,%.6f,2,1" % (k * PERIOD_US / 1e6))
        elif k == 600:
            body.append("# state,%.6f,2,gone" % (k * PERIOD_US / 1e6))
            body.append("# state,2.900000,2,streaming")
        if k < 576 and k != 288 or k >= 1728:
            body.append(row(k * PERIOD_US + 50, 2, seq2, "back" if k == 1728 else "", 300))
            seq2 += 1
    return recording(body, ((1, "Right hand", "Right", 3), (2, "Left <&>", "Left", 4)))


def clean():
    return recording([row(k * PERIOD_US, 1, k) for k in range(1152)])


class ReportToolTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="velmara-report-tool-")
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_tool(self, *args):
        return subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=60)

    def test_exit_codes_follow_the_threshold_and_the_input(self):
        cable = self.write("cable.csv", pulled_cable())
        good = self.write("good.csv", clean())
        self.write("bad.csv", "time_s,x\n1,2\n")
        blocked = self.write("blocked.csv", clean())
        os.mkdir(os.path.join(self.dir.name, "blocked.report.json"))
        cases = [
            ([cable], 3, "stderr", "losses above threshold: glove 2 \"Left <&>\""),
            ([cable, "--max-loss", "0.1"], 3, "stderr", "(threshold 0.100 %)"),
            (["--max-loss", "100", cable], 0, "stdout", "gaps within threshold: glove 2"),
            ([good], 0, "stdout", "complete: 1 glove, 2.0 s, no packet lost, no gap"),
            ([good, "--quiet"], 0, "stdout", ""),
            ([good, "--max-loss"], 2, "stderr", "--max-loss needs a percentage"),
            ([good, "--max-loss", "x"], 2, "stderr", "--max-loss needs a percentage"),
            ([good, "--max-loss", "101"], 2, "stderr", "--max-loss needs a percentage"),
            ([good, good], 2, "stderr", "one recording at a time"),
            (["--frobnicate", good], 2, "stderr", "unknown option --frobnicate"),
            ([], 2, "stderr", "no recording given"),
            ([os.path.join(self.dir.name, "bad.csv")], 2, "stderr", "not the column header"),
            ([os.path.join(self.dir.name, "none.csv")], 2, "stderr", "Cannot open"),
            ([blocked], 1, "stderr", "Cannot write " + blocked[:-4] + ".report.json"),
            (["--help"], 0, "stdout", "usage: velmara-report"),
        ]
        for args, code, stream, says in cases:
            with self.subTest(args=args):
                done = self.run_tool(*args)
                self.assertEqual(code, done.returncode, done.stderr + done.stdout)
                self.assertIn(says, getattr(done, stream))
                # A wrong command line comes with the usage; a wrong file only with its reason.
                wrong_line = code == 2 and "Cannot open" not in says and "header" not in says
                self.assertEqual(wrong_line, "usage: velmara-report" in done.stderr)
        self.assertEqual("", self.run_tool(good, "--quiet").stdout)

    def test_json_field_by_field(self):
        cable = self.write("cable.csv", pulled_cable())
        done = self.run_tool(cable)
        self.assertEqual(3, done.returncode, done.stderr)
        self.assertIn(os.path.join(self.dir.name, "cable.report.html"), done.stdout)
        with open(os.path.join(self.dir.name, "cable.report.json"), encoding="utf-8") as f:
            r = json.load(f)
        self.assertEqual(TOP_KEYS, set(r))
        self.assertEqual("cable.csv", r["recording"])
        self.assertEqual("Velmara 0.1", r["program"])
        self.assertEqual("2027-01-02T06:00:00.000+00:00", r["started"])
        self.assertEqual("2027-01-02T05:00:00.000Z", r["origin"])
        self.assertIs(True, r["losses_noted"])
        end_s = round(2303 * PERIOD_US + 50) / 1e6
        self.assertAlmostEqual(end_s, r["duration_s"], places=6)
        self.assertEqual(576, r["nominal_rate_hz"])
        self.assertEqual(0.1, r["max_loss_pct"])
        self.assertEqual(0.01, r["min_gap_s"])  # its times come from the line: it has an origin
        self.assertEqual("losses", r["verdict"])
        self.assertIn(r["verdict_line"], done.stderr)
        self.assertEqual([1, 2], [g["id"] for g in r["gloves"]])
        one, two = r["gloves"]
        for g in r["gloves"]:
            self.assertEqual(GLOVE_KEYS, set(g))
            self.assertEqual(g["rows"], sum(g["timing_histogram"]["counts"]))
            strip = g["rate_strip"]
            rates, width = strip["rate_hz"], strip["bin_s"]
            last = g["end_s"] - strip["from_s"] - (len(rates) - 1) * width  # takes the rest
            self.assertEqual(g["rows"], round(sum(rates[:-1]) * width + rates[-1] * last))
            self.assertIsNone(g["profile"])
            self.assertIsNone(g["discarded_bytes"])
            self.assertEqual(1, len(g["calibration"]))
            self.assertEqual([], g["poses"])  # the file has no pose lines
            self.assertEqual(0.0, g["calibration"][0]["time_s"])
            self.assertEqual([[10, 1000]] + [[0, 1024]] * 4, g["calibration"][0]["ranges"])
        self.assertEqual(("Right hand", "Right", "COM3", "/dev/ttyUSB1"),
                         (one["label"], one["hand"], one["port"], one["device"]))
        self.assertEqual(("complete", 2304, 0, [], 0, 0.0, [], 0.0, 0.0, 0),
                         (one["verdict"], one["rows"], one["lost"], one["losses"],
                          one["not_recorded"], one["loss_pct"], one["gaps"], one["gap_s"],
                          one["gap_pct"], one["reconnects"]))
        self.assertAlmostEqual(0.0, one["start_s"], places=6)
        self.assertAlmostEqual(4.0, one["duration_s"], places=5)
        self.assertAlmostEqual(576, one["rate_hz"], delta=0.01)
        self.assertAlmostEqual(100, one["rate_pct"], delta=0.01)
        self.assertAlmostEqual(576, one["line_rate_hz"], delta=0.01)
        self.assertLess(one["timing_max_ms"], 0.001)
        self.assertEqual([[200, 200], [201, 201], [202, 202], [203, 203], [204, 204]],
                         one["raw_range"])
        self.assertEqual([], one["markers"])

        self.assertEqual(("Left <&>", "Left", "COM4", "losses"),
                         (two["label"], two["hand"], two["port"], two["verdict"]))
        self.assertEqual(575 + 576, two["rows"])
        self.assertEqual(1, two["lost"])
        self.assertEqual([{"time_s": round(288 * PERIOD_US) / 1e6, "count": 1}], two["losses"])
        self.assertEqual(0, two["not_recorded"])
        self.assertAlmostEqual(100 / 1152, two["loss_pct"], places=4)
        self.assertEqual(1, len(two["gaps"]))
        gap = two["gaps"][0]
        self.assertEqual("unplug", gap["cause"])
        self.assertAlmostEqual(1.0 + 50e-6, gap["start_s"], delta=2e-6)
        self.assertAlmostEqual(2.0, gap["length_s"], delta=3e-6)
        self.assertAlmostEqual(gap["length_s"], two["gap_s"], places=6)
        self.assertAlmostEqual(100 * 2.0 / 4.0, two["gap_pct"], delta=0.01)
        self.assertEqual(1, two["reconnects"])
        self.assertLess(two["timing_max_ms"], 0.001)
        self.assertEqual([{"time_s": round(1728 * PERIOD_US + 50) / 1e6, "text": "back"}],
                         two["markers"])
        self.assertEqual([[300, 300], [301, 301], [302, 302], [303, 303], [304, 304]],
                         two["raw_range"])
        strip = two["rate_strip"]
        gap_end = gap["start_s"] + gap["length_s"]
        inside = [hz for i, hz in enumerate(strip["rate_hz"])
                  if strip["from_s"] + i * strip["bin_s"] >= gap["start_s"] and
                  strip["from_s"] + (i + 1) * strip["bin_s"] <= gap_end]
        self.assertGreater(len(inside), 10)
        self.assertEqual({0.0}, set(inside))

    def test_html_page(self):
        cable = self.write("cable.csv", pulled_cable())
        self.run_tool(cable)
        with open(os.path.join(self.dir.name, "cable.report.json"), encoding="utf-8") as f:
            r = json.load(f)
        with open(os.path.join(self.dir.name, "cable.report.html"), encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith("<!DOCTYPE html>"))
        root = ET.fromstring(text)  # raises on anything that is not well-formed
        verdicts = [p for p in root.iter("p") if p.get("id") == "verdict"]
        self.assertEqual(1, len(verdicts))
        self.assertEqual(r["verdict_line"], "".join(verdicts[0].itertext()))
        self.assertTrue("".join(verdicts[0].itertext()).startswith("losses above threshold"))
        self.assertIn("v-losses", verdicts[0].get("class"))
        body = root.find("body")
        self.assertIs(verdicts[0], [e for e in body if e.tag == "p"][-1])  # before the gloves
        sections = [s for s in root.iter("section")]
        self.assertEqual(["glove-1", "glove-2"], [s.get("id") for s in sections])
        for s, g in zip(sections, r["gloves"]):
            self.assertEqual(1, len(list(s.iter("svg"))), s.get("id"))
            self.assertIn('"%s"' % g["label"], "".join(s.find("h2").itertext()))
        self.assertEqual(2, len(list(root.iter("svg"))))
        # The gap is shaded in glove 2's strip and named in its tooltip.
        titles = ["".join(t.itertext()) for t in sections[1].iter("title")]
        self.assertTrue(any(t.startswith("gap of 2.000 s at 1.000 s: unplug") for t in titles),
                        titles)
        # Self-contained: no script, nothing fetched.
        self.assertEqual([], list(root.iter("script")))
        for e in root.iter():
            for name in ("src", "href"):
                self.assertIsNone(e.get(name), e.tag)
        self.assertNotIn("http", text.replace('xmlns="http://www.w3.org/2000/svg"', ""))


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
