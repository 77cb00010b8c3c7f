// A tiny stroke font for the thumbnail labels ("frame -12"): digits, the
// minus sign and the letters of "frame". Drawing it with lines, rather than
// through cairo's font machinery, keeps the sheet the same on every machine,
// whatever fonts are installed, and keeps font caches out of the process.
#pragma once

#include <cairo.h>

namespace mcf {

// Strokes `text` with the current source, its baseline at y, its left edge
// at x; a glyph is 4 x 6 units of `unit` pixels. Characters without a glyph
// leave a blank.
void drawStrokeText(cairo_t* cr, double x, double baselineY, double unit, const char* text);

}  // namespace mcf
