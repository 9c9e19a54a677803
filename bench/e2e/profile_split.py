#!/usr/bin/env python3
"""Splits a `perf record --call-graph dwarf` profile of velmara into where the time goes:

  drawing     our pictures: scenes, what changed, kept pictures brought up to date and copied
  toolkit     GTK/GDK/X/cairo work around them: paint dispatch, drawing contexts, the double
              buffer, the X connection
  wake-ups    waking the GUI thread: the main loop's polls, idle processing, timers, queued
              notifications and the display clock's checks
  other GUI   the rest of our GUI-thread work (status bar, History feed, recorder copies ...)
  sampling    the sampling threads ("glove N")
  other       any other thread

Each sample goes to the owner nearest its leaf: a named function of ours or of wx/GTK first
(so cairo under one of our copies is drawing, GTK under idle processing is a wake-up), then by
library. Reads `perf script -F comm,tid,pid,ip,sym,dso` on stdin. Thread names (perf may
record only the process's) come from THREADS, lines of "tid name" read from /proc/PID/task
while the profile was taken.

usage: perf script -i FILE -F comm,tid,pid,ip,sym,dso | profile_split.py FREQ SECONDS [THREADS]
"""
import re
import sys

OWNERS = [
    ("drawing", re.compile(
        r"LiveCanvas::|InputCanvas|SceneDamage|DrawScene|::SceneOf|HistoryCanvas::PaintBuffered|"
        r"HistoryCanvas::Rebuild|HistoryCanvas::DrawReadouts|historydraw::|DecimateColumns|"
        r"CopyArea|CopyRects|NumberGlyphs::|TextFits::|DrawReasonBand|::PaintUpdate|"
        r"FingerPanel::Draw|AccPanel::Draw|HandPanel::Draw|::DrawFrame|ClockCanvas::")),
    ("toolkit", re.compile(
        r"wxPaintDC|wxClientDC|wxWindowDC|wxGTKCairoDC|wxGCDCImpl|GTKSendPaintEvents|"
        r"gtk_main_do_event|gdk_window_process|gdk_frame_clock|gdk_display_flush|_XReply|XPending|"
        r"_XEventsQueued|_XSend|XFlush|xcb_|wxWindow::Refresh|wxWindowGTK::Refresh|"
        r"wxWindowBase::Refresh")),
    ("wake-ups", re.compile(
        r"wxApp::DoIdle|wxAppBase::ProcessIdle|SendIdleEvents|OnInternalIdle|ProcessPendingEvents|"
        r"OnRefreshDisplays|RefreshGate::|DisplayClock::|FrameSchedule::|wxTimer|"
        r"g_main_context_iterate|g_main_context_dispatch|g_main_context_prepare|"
        r"g_main_context_check|g_poll|^poll$|^__poll|ppoll")),
    ("other GUI", re.compile(
        r"LiveStatus::|HistoryPane::|HistoryStore::|RecordingControl::|ReplayControl::|Session::|"
        r"GloveLink::|SessionBar::|RowStates::|GloveListPanel::")),
]
SAMPLING = re.compile(r"SamplingThread|SerialPort|GloveLink::|DataGlove::Decode|LineModel")
TOOLKIT_DSO = re.compile(r"libgtk|libgdk|libX11|libxcb|libcairo|libpixman|libpango|libharfbuzz|"
                         r"libwx_gtk3u|libfontconfig|libfreetype")
WAKE_DSO = re.compile(r"libglib|libc\.so|kernel")


def classify(comm, main_thread, frames):
    if comm.startswith("glove"):
        return "sampling"
    if not main_thread:
        # Builds that do not name their sampling threads: known by what they run.
        if any(SAMPLING.search(sym) for sym, _ in frames):
            return "sampling"
        return "other"
    for sym, _ in frames:  # leaf first
        for name, pattern in OWNERS:
            if pattern.search(sym):
                return name
    for _, dso in frames:
        if TOOLKIT_DSO.search(dso):
            return "toolkit"
    for _, dso in frames:
        if WAKE_DSO.search(dso):
            return "wake-ups"
    return "other GUI"


def main():
    freq, seconds = float(sys.argv[1]), float(sys.argv[2])
    names = {}
    if len(sys.argv) > 3:
        for line in open(sys.argv[3]):
            tid, _, name = line.strip().partition(" ")
            if tid.isdigit():
                names[int(tid)] = name
    counts = {}
    header = None
    frames = []

    def flush():
        if header is not None:
            comm, tid, pid = header
            name = classify(names.get(tid, comm), tid == pid, frames)
            counts[name] = counts.get(name, 0) + 1

    head = re.compile(r"^(\S.*?)\s+(\d+)/(\d+)\s*$|^(\S.*?)\s+(\d+)\s+(\d+)\s*$")
    frame = re.compile(r"^\s+[0-9a-f]+\s+(.*?)\s+\((.*)\)\s*$")
    for line in sys.stdin:
        if not line.strip():
            continue
        m = frame.match(line)
        if m and header is not None:
            frames.append((m.group(1), m.group(2)))
            continue
        m = head.match(line.rstrip("\n"))
        if m:
            flush()
            g = m.groups()
            if g[0] is not None:
                header = (g[0], int(g[2]), int(g[1]))  # comm pid/tid
            else:
                header = (g[3], int(g[4]), int(g[5]))  # comm tid pid
            frames = []
    flush()
    total = sum(counts.values())
    order = ["drawing", "toolkit", "wake-ups", "other GUI", "sampling", "other"]
    print(f"{total} samples, {100.0 * total / freq / seconds:.1f} % of one core")
    for name in order:
        n = counts.get(name, 0)
        share = 100.0 * n / total if total else 0
        print(f"  {name:10s} {100.0 * n / freq / seconds:5.2f} % of a core  ({share:4.1f} %)")


if __name__ == "__main__":
    main()
