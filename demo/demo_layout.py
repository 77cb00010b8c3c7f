"""What the demo makes and where: the settings that the runner hands to the
MEL script and that the checker checks against, and the output folder's
layout. One place, so the runner, the script's globals and the checker
cannot drift apart."""
import os

NAME = "ripple"  # base name of the OBJ files and of every cache
FIRST_FRAME = 1
LAST_FRAME = 24
FRAME_STEP = 4  # the stepped cache stores every 4th frame
QUADS = 60  # the plane is QUADS x QUADS quads

# The transform the played-back meshes sit under: translate, and rotate in
# degrees about x, then y, then z (the host's default rotate order).
TRANSLATE = (3.0, 1.5, -2.0)
ROTATE_DEGREES = (10.0, -35.0, 0.0)

# Largest distance, in scene units, between a captured point and where the
# checker puts it. The plane spans 10 units, so float64 rounding through a
# world matrix is near 1e-15; anything near this bound is a real fault.
TOLERANCE = 1e-9

# An output folder holding this file was made by the demo: only such a
# folder (or an empty one) is emptied at the start of a run.
MARKER = ".meshcache-demo"


def stored_frames(first=FIRST_FRAME, last=LAST_FRAME, step=FRAME_STEP):
    """The frames the stepped cache keeps: every step-th from the first, and
    the last, which the node reads as the upper end of the final blend."""
    frames = list(range(first, last + 1, step))
    if frames[-1] != last:
        frames.append(last)
    return frames


def _rem(a, b):
    """The remainder of division truncated toward zero (sign of a)."""
    r = abs(a) % abs(b)
    return -r if a < 0 else r


def chosen_frames(frame, first=FIRST_FRAME, last=LAST_FRAME, step=FRAME_STEP):
    """Which stored frames the playback node blends for `frame`, and the
    weight: (sample frame, next frame, weight). Worked out here on its own,
    from the frame numbers only, to check the node against."""
    s = max(frame, first)
    s = min(s, last)
    s -= _rem(s - first, step)
    n = min(s + step, last)
    return s, n, float(_rem(frame - first, step)) / float(step)


class Layout:
    """The folders and files of one output folder."""

    def __init__(self, out_dir):
        self.out = os.path.abspath(out_dir)
        self.obj = os.path.join(self.out, "obj")
        self.cache = os.path.join(self.out, "cache")
        self.cache_stepped = os.path.join(self.out, "cache-step%d" % FRAME_STEP)
        self.capture = os.path.join(self.out, "capture")
        self.capture_stepped = os.path.join(self.out, "capture-step%d" % FRAME_STEP)
        self.contact_sheet = os.path.join(self.out, "contact-sheet.png")
        self.view = os.path.join(self.out, "view.html")
        self.view_stepped = os.path.join(self.out, "view-step%d.html" % FRAME_STEP)
        self.summary = os.path.join(self.out, "summary.txt")
        self.log = os.path.join(self.out, "mayahost.log")
        self.marker = os.path.join(self.out, MARKER)

    def folders(self):
        return [self.obj, self.cache, self.cache_stepped, self.capture, self.capture_stepped]

    @staticmethod
    def frame_file(folder, frame, extension):
        return os.path.join(folder, "%s.%d.%s" % (NAME, frame, extension))
