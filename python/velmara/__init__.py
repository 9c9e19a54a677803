"""Velmara recordings in Python: `read(path)` gives the metadata and pandas tables of a CSV
recording, `to_mne(recording, glove_id)` one glove as an MNE Raw."""

from .mne_raw import channels, finger_names, to_mne
from .placement import SAMPLE_RATE
from .reader import Glove, Recording, RecordingError, read

__all__ = ["read", "to_mne", "channels", "finger_names", "Glove", "Recording",
           "RecordingError", "SAMPLE_RATE"]
