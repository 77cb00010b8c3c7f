#include "preview/label_font.h"

namespace mcf {

namespace {

// Polylines on a grid of half units, 8 wide and 12 high, y downwards from
// the cap height (0) to the baseline (12); lower-case letters stand from 4
// to 12.
struct Glyph {
    char character;
    const char* path;  // "x,y x,y | x,y x,y": '|' lifts the pen
};

const Glyph kGlyphs[] = {
    {'0', "0,0 8,0 8,12 0,12 0,0"},
    {'1', "2,2 4,0 4,12"},
    {'2', "0,0 8,0 8,6 0,6 0,12 8,12"},
    {'3', "0,0 8,0 8,12 0,12 | 0,6 8,6"},
    {'4', "0,0 0,6 8,6 | 8,0 8,12"},
    {'5', "8,0 0,0 0,6 8,6 8,12 0,12"},
    {'6', "8,0 0,0 0,12 8,12 8,6 0,6"},
    {'7', "0,0 8,0 8,12"},
    {'8', "0,0 8,0 8,12 0,12 0,0 | 0,6 8,6"},
    {'9', "8,6 0,6 0,0 8,0 8,12 0,12"},
    {'-', "1,7 7,7"},
    {'f', "7,0 4,0 4,12 | 1,4 7,4"},
    {'r', "2,4 2,12 | 2,6 4,4 7,4"},
    {'a', "1,4 7,4 7,12 1,12 1,8 7,8"},
    {'m', "0,12 0,4 8,4 8,12 | 4,4 4,12"},
    {'e', "1,8 7,8 7,4 1,4 1,12 7,12"},
};

constexpr double kAdvance = 5.5;  // units from one glyph's left edge to the next

const char* glyphPath(char c)
{
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.character == c)
            return glyph.path;
    }
    return nullptr;
}

bool readNumber(const char*& p, int& value)
{
    if (*p < '0' || *p > '9')
        return false;
    value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + (*p++ - '0');
    return true;
}

void strokeGlyph(cairo_t* cr, double left, double top, double unit, const char* path)
{
    bool penDown = false;
    const char* p = path;
    while (*p != '\0') {
        if (*p == ' ') {
            ++p;
            continue;
        }
        if (*p == '|') {
            penDown = false;
            ++p;
            continue;
        }
        int gx = 0;
        int gy = 0;
        if (!readNumber(p, gx) || *p++ != ',' || !readNumber(p, gy))
            return;  // a malformed entry draws no more
        const double x = left + gx * unit / 2;
        const double y = top + gy * unit / 2;
        if (penDown) {
            cairo_line_to(cr, x, y);
        } else {
            cairo_move_to(cr, x, y);
            penDown = true;
        }
    }
}

}  // namespace

void drawStrokeText(cairo_t* cr, double x, double baselineY, double unit, const char* text)
{
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_line_width(cr, unit * 0.45);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double top = baselineY - 6 * unit;
    for (const char* c = text; *c != '\0'; ++c) {
        if (const char* path = glyphPath(*c))
            strokeGlyph(cr, x, top, unit, path);
        x += kAdvance * unit;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace mcf
