#!/usr/bin/env python3
"""Writes the demo's animated OBJ sequence: a textured plane with a ripple
travelling out from a point off its centre, one file per frame.

The files look like a DCC exporter's: a comment header, an object name,
smoothing on, then v, vt and vn lines and quads written as v/vt/vn corners,
numbers in fixed notation with six decimals. The same arguments always give
the same bytes.

Usage: make_ripple_obj.py OUT_DIR [--frames N] [--quads Q] [--name NAME]
Writes OUT_DIR/NAME.1.obj .. OUT_DIR/NAME.N.obj (Q x Q quads each).
"""
import argparse
import math
import os
import sys

SIZE = 10.0  # the plane spans -SIZE/2 .. SIZE/2 in x and z, y up
AMPLITUDE = 0.45
WAVELENGTH = 2.5
SOURCE = (-1.5, -1.0)  # where the ripple starts, in x and z
FALLOFF = 0.12  # the ripple flattens with distance from its source


def height_and_slope(x, z, phase):
    """Height y of the surface at (x, z) and its partial derivatives."""
    dx = x - SOURCE[0]
    dz = z - SOURCE[1]
    r = math.hypot(dx, dz)
    k = 2.0 * math.pi / WAVELENGTH
    damp = 1.0 / (1.0 + FALLOFF * r * r)
    wave = math.sin(k * r - phase)
    y = AMPLITUDE * damp * wave
    if r == 0.0:
        return y, 0.0, 0.0
    # d/dr of A * damp(r) * sin(k r - phase)
    ddamp = -2.0 * FALLOFF * r * damp * damp
    dy_dr = AMPLITUDE * (ddamp * wave + damp * k * math.cos(k * r - phase))
    return y, dy_dr * dx / r, dy_dr * dz / r


def frame_text(frame, frames, quads, name):
    """The whole OBJ text of one frame; the animation loops over `frames`."""
    phase = 2.0 * math.pi * (frame - 1) / frames
    side = quads + 1
    lines = [
        "# ripple plane, frame %d of %d" % (frame, frames),
        "# %d vertices, %d faces" % (side * side, quads * quads),
        "o %s" % name,
    ]
    normals = []
    for row in range(side):
        z = -SIZE / 2.0 + SIZE * row / quads
        for col in range(side):
            x = -SIZE / 2.0 + SIZE * col / quads
            y, sx, sz = height_and_slope(x, z, phase)
            lines.append("v %.6f %.6f %.6f" % (x, y, z))
            length = math.sqrt(sx * sx + 1.0 + sz * sz)
            normals.append("vn %.6f %.6f %.6f" % (-sx / length, 1.0 / length, -sz / length))
    for row in range(side):
        for col in range(side):
            lines.append("vt %.6f %.6f" % (col / quads, 1.0 - row / quads))
    lines.extend(normals)
    lines.append("s 1")
    for row in range(quads):
        for col in range(quads):
            a = row * side + col + 1  # OBJ counts from 1
            b = a + side
            # counter-clockwise seen from +y, so the normals point up
            lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, b, b, b, b + 1, b + 1, b + 1,
                                                                     a + 1, a + 1, a + 1))
    return "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out_dir")
    parser.add_argument("--frames", type=int, default=24)
    parser.add_argument("--quads", type=int, default=60)
    parser.add_argument("--name", default="ripple")
    args = parser.parse_args(argv)
    if args.frames < 1 or args.quads < 1:
        parser.error("--frames and --quads must be 1 or more")
    os.makedirs(args.out_dir, exist_ok=True)
    for frame in range(1, args.frames + 1):
        path = os.path.join(args.out_dir, "%s.%d.obj" % (args.name, frame))
        with open(path, "w", encoding="ascii", newline="\n") as out:
            out.write(frame_text(frame, args.frames, args.quads, args.name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
