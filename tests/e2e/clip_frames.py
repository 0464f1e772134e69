#!/usr/bin/python3
"""Checks a GIF clip against the snapshots of the same session.

    clip_frames.py CLIP.gif SNAP_DIR PREFIX MILLISECONDS

Each decoded frame, composed over the frames before it as a viewer shows
it, must equal in every pixel the snapshot PREFIX<T>.png taken at the tick
T where the frame starts (a tick is a millisecond of the clip); the delays
must sum to MILLISECONDS. Prints the number of frames.
"""
import os
import sys

from PIL import Image, ImageSequence

clip, snaps, prefix, expected = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
failures = []
start = 0
frames = 0
with Image.open(clip) as gif:
    for frame in ImageSequence.Iterator(gif):
        snap = os.path.join(snaps, f"{prefix}{start}.png")
        if not os.path.exists(snap):
            failures.append(f"a frame starts at {start} ms, where no snapshot was taken")
        else:
            with Image.open(snap) as png:
                shown, wanted = frame.convert("RGB"), png.convert("RGB")
                if shown.size != wanted.size or list(shown.getdata()) != list(wanted.getdata()):
                    failures.append(f"the frame at {start} ms differs from {snap}")
        start += frame.info["duration"]
        frames += 1
if frames < 2:
    failures.append(f"only {frames} frames")
if start != expected:
    failures.append(f"the delays sum to {start} ms, not {expected}")
for failure in failures:
    print(f"FAIL: {clip}: {failure}")
print(f"{clip}: {frames} frames, {start} ms")
sys.exit(1 if failures else 0)
