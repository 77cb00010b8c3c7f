#include "preview/preview_render.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "preview/label_font.h"
#include "preview/point_bounds.h"

namespace mcf {

namespace {

using meshcache::CacheFrame;
using meshcache::CachePoint;

// The 3/4 view: the camera looks at the mesh from 45 degrees to the right of
// the front (+z) and 30 degrees above. `right` and `up` span the image
// plane; `toCamera` points from the mesh to the camera (larger is nearer).
struct View {
    double right[3];
    double up[3];
    double toCamera[3];
};

constexpr double kPi = 3.14159265358979323846;

View threeQuarterView()
{
    const double yaw = kPi / 4.0;
    const double pitch = kPi / 6.0;
    View view{};
    view.toCamera[0] = std::sin(yaw) * std::cos(pitch);
    view.toCamera[1] = std::sin(pitch);
    view.toCamera[2] = std::cos(yaw) * std::cos(pitch);
    view.right[0] = std::cos(yaw);
    view.right[1] = 0.0;
    view.right[2] = -std::sin(yaw);
    // up = toCamera x right
    const double* c = view.toCamera;
    const double* r = view.right;
    view.up[0] = c[1] * r[2] - c[2] * r[1];
    view.up[1] = c[2] * r[0] - c[0] * r[2];
    view.up[2] = c[0] * r[1] - c[1] * r[0];
    return view;
}

double dot(const double axis[3], const CachePoint& p)
{
    return axis[0] * p.x + axis[1] * p.y + axis[2] * p.z;
}

struct Extent {
    bool empty = true;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    void add(double x, double y)
    {
        if (empty || x < minX)
            minX = x;
        if (empty || x > maxX)
            maxX = x;
        if (empty || y < minY)
            minY = y;
        if (empty || y > maxY)
            maxY = y;
        empty = false;
    }
};

// Maps view coordinates into one thumbnail cell.
struct CellMapping {
    double scale = 1.0;
    double centreX = 0.0, centreY = 0.0;  // view coordinates at the cell's centre
    double cellX = 0.0, cellY = 0.0;      // the drawing area's centre in pixels
    void apply(const View& view, const CachePoint& p, double& x, double& y) const
    {
        x = cellX + (dot(view.right, p) - centreX) * scale;
        y = cellY - (dot(view.up, p) - centreY) * scale;  // image y grows downwards
    }
};

// Cairo's rasterizer leaves a failed allocation by a jump through a buffer
// that is not always set, which ends the process. So each call that
// rasterizes (a stroke, a fill, a paint), and the PNG encoding, first makes
// sure of the address space such a call may take; drawing stops at the
// first refusal or cairo error, to be reported as "out of memory".
constexpr std::size_t kRasterHeadroom = std::size_t{32} << 20;

bool haveRoomToDraw()
{
    void* room =
        mmap(nullptr, kRasterHeadroom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, kRasterHeadroom);
    return true;
}

class Canvas {
public:
    explicit Canvas(cairo_t* cr) : cr_(cr) {}
    cairo_t* cr() const { return cr_; }

    // Runs `call` (the rasterizing cairo call); false once drawing must stop.
    // A `small` call (one polygon) needs a fraction of the room, so only
    // every 64th looks for it.
    template <typename Call>
    bool rasterize(Call call, bool small = false)
    {
        if (!drawing())
            return false;
        if (small && ++smallCalls_ % 64 != 0) {
            call();
            return drawing();
        }
        if (!haveRoomToDraw()) {
            outOfRoom_ = true;
            return false;
        }
        call();
        return drawing();
    }
    bool drawing() const { return !outOfRoom_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
    cairo_status_t status() const { return outOfRoom_ ? CAIRO_STATUS_NO_MEMORY : cairo_status(cr_); }

private:
    cairo_t* cr_;
    bool outOfRoom_ = false;
    unsigned smallCalls_ = 0;
};

constexpr int kLabelHeight = 22;
constexpr double kMargin = 10.0;

// Calls visit(polygonIndex, firstCorner, size) for each polygon whose corners
// lie within the face vertices and name existing points with finite
// coordinates (a corner at infinity has no place in a drawing), until a
// visit returns false.
template <typename Visit>
void forEachDrawablePolygon(const CacheFrame& mesh, Visit visit)
{
    std::size_t corner = 0;
    const std::size_t faceVertices = mesh.polygonConnects.size();
    for (std::size_t polygon = 0; polygon < mesh.polygonCounts.size(); ++polygon) {
        const std::int32_t count = mesh.polygonCounts[polygon];
        if (count < 0 || static_cast<std::size_t>(count) > faceVertices - corner)
            return;
        const auto size = static_cast<std::size_t>(count);
        bool drawable = size >= 2;
        for (std::size_t k = 0; drawable && k < size; ++k) {
            const std::int32_t id = mesh.polygonConnects[corner + k];
            drawable = id >= 0 && static_cast<std::size_t>(id) < mesh.points.size() &&
                       isFinitePoint(mesh.points[static_cast<std::size_t>(id)]);
        }
        if (drawable && !visit(polygon, corner, size))
            return;
        corner += size;
    }
}

void drawWireframe(Canvas& canvas, const View& view, const CellMapping& map, const CacheFrame& mesh)
{
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.15, 0.2, 0.3);
    cairo_set_line_width(cr, 0.7);
    std::size_t pathPolygons = 0;
    forEachDrawablePolygon(mesh, [&](std::size_t, std::size_t corner, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k) {
            double x = 0, y = 0;
            map.apply(view, mesh.points[static_cast<std::size_t>(mesh.polygonConnects[corner + k])], x, y);
            if (k == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
        cairo_close_path(cr);
        // Stroke in batches: one path of a million polygons costs cairo more
        // than many short ones, and a batch bounds what one stroke allocates.
        if (++pathPolygons < 1024)
            return true;
        pathPolygons = 0;
        return canvas.rasterize([&] { cairo_stroke(cr); });
    });
    canvas.rasterize([&] { cairo_stroke(cr); });
}

void drawShaded(Canvas& canvas, const View& view, const CellMapping& map, const CacheFrame& mesh)
{
    cairo_t* cr = canvas.cr();
    struct Face {
        double depth;
        std::size_t corner;
        std::size_t size;
        double shade;
    };
    std::vector<Face> faces;
    faces.reserve(mesh.polygonCounts.size());
    forEachDrawablePolygon(mesh, [&](std::size_t, std::size_t corner, std::size_t size) {
        if (size < 3)
            return true;
        // Newell's normal copes with non-planar and concave polygons.
        double n[3] = {0, 0, 0};
        double depth = 0;
        for (std::size_t k = 0; k < size; ++k) {
            const CachePoint& a = mesh.points[static_cast<std::size_t>(mesh.polygonConnects[corner + k])];
            const CachePoint& b = mesh.points[static_cast<std::size_t>(mesh.polygonConnects[corner + (k + 1) % size])];
            n[0] += (a.y - b.y) * (a.z + b.z);
            n[1] += (a.z - b.z) * (a.x + b.x);
            n[2] += (a.x - b.x) * (a.y + b.y);
            depth += dot(view.toCamera, a);
        }
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double facing =
            length > 0 ? std::fabs(n[0] * view.toCamera[0] + n[1] * view.toCamera[1] + n[2] * view.toCamera[2]) / length
                       : 0.0;
        faces.push_back(Face{depth / static_cast<double>(size), corner, size, 0.3 + 0.6 * facing});
        return true;
    });
    // Painter's order: far faces first.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth < b.depth; });
    cairo_set_line_width(cr, 0.5);
    for (const Face& face : faces) {
        for (std::size_t k = 0; k < face.size; ++k) {
            double x = 0, y = 0;
            map.apply(view, mesh.points[static_cast<std::size_t>(mesh.polygonConnects[face.corner + k])], x, y);
            if (k == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
        cairo_close_path(cr);
        const bool drawn = canvas.rasterize(
            [&] {
                cairo_set_source_rgb(cr, 0.55 * face.shade, 0.65 * face.shade, 0.8 * face.shade);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0.1, 0.12, 0.18);
                cairo_stroke(cr);
            },
            true);
        if (!drawn)
            return;
    }
}

void drawPoints(Canvas& canvas, const View& view, const CellMapping& map, const CacheFrame& mesh)
{
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.6, 0.15, 0.1);
    std::size_t pathPoints = 0;
    for (const CachePoint& point : mesh.points) {
        if (!isFinitePoint(point))
            continue;
        double x = 0, y = 0;
        map.apply(view, point, x, y);
        cairo_rectangle(cr, x - 1.5, y - 1.5, 3.0, 3.0);
        if (++pathPoints < 4096)
            continue;
        pathPoints = 0;
        if (!canvas.rasterize([&] { cairo_fill(cr); }))
            return;
    }
    canvas.rasterize([&] { cairo_fill(cr); });
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length)
{
    auto* png = static_cast<std::vector<unsigned char>*>(closure);
    try {
        png->insert(png->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;  // nothing may unwind through cairo
    }
    return CAIRO_STATUS_SUCCESS;
}

// "out of memory" as such, as that is what a person can act on.
std::string describeCairoFailure(const char* step, cairo_status_t status)
{
    if (status == CAIRO_STATUS_NO_MEMORY)
        return "out of memory";
    return std::string(step) + ": " + cairo_status_to_string(status);
}

// One thumbnail: background, mesh, label. Returns the canvas's status.
cairo_status_t drawCell(Canvas& canvas, const View& view, const CellMapping& map, const PreviewFrame& frame,
                        bool shaded, double left, double top, int cell)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, left, top, cell, cell + kLabelHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.92);
    cairo_rectangle(cr, left + 1, top + 1, cell - 2, cell + kLabelHeight - 2);
    if (canvas.rasterize([&] { cairo_fill(cr); })) {
        if (frame.variant == CacheVariant::Nurbs) {
            drawPoints(canvas, view, map, *frame.mesh);
        } else if (shaded) {
            drawShaded(canvas, view, map, *frame.mesh);
        } else {
            drawWireframe(canvas, view, map, *frame.mesh);
        }
    }
    char label[48];
    std::snprintf(label, sizeof label, "frame %d", static_cast<int>(frame.frame));
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    canvas.rasterize([&] { drawStrokeText(cr, left + 8, top + cell + kLabelHeight - 6, 1.8, label); });
    cairo_restore(cr);
    return canvas.status();
}

}  // namespace

std::vector<std::int32_t> spreadFrames(std::int32_t first, std::int32_t last, int count)
{
    std::vector<std::int32_t> frames;
    if (count <= 0 || last < first)
        return frames;
    const std::int64_t span = std::int64_t{last} - first;
    const std::int64_t n = std::min<std::int64_t>(count, span + 1);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t offset = n == 1 ? 0 : (span * i + (n - 1) / 2) / (n - 1);
        frames.push_back(static_cast<std::int32_t>(first + offset));
    }
    return frames;
}

bool renderContactSheet(const std::vector<PreviewFrame>& frames, const PreviewOptions& options,
                        std::vector<unsigned char>& png, std::string& error)
{
    if (frames.empty()) {
        error = "no frames to draw";
        return false;
    }
    const int columns = std::max(1, std::min<int>(options.columns, static_cast<int>(frames.size())));
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    const int cell = options.thumbnailSize;
    const int cellHeight = cell + kLabelHeight;

    const View view = threeQuarterView();
    Extent extent;
    for (const PreviewFrame& frame : frames) {
        for (const CachePoint& point : frame.mesh->points) {
            if (isFinitePoint(point))
                extent.add(dot(view.right, point), dot(view.up, point));
        }
    }
    CellMapping map;
    if (!extent.empty) {
        const double span = std::max(extent.maxX - extent.minX, extent.maxY - extent.minY);
        map.scale = span > 0 ? (cell - 2 * kMargin) / span : 1.0;
        map.centreX = (extent.minX + extent.maxX) / 2;
        map.centreY = (extent.minY + extent.maxY) / 2;
    }

    // Every step that rasterizes goes through the canvas, which stops the
    // drawing at the first failure (see Canvas).
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cell, rows * cellHeight);
    cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = describeCairoFailure("cannot make the image", status);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    Canvas canvas(cr);
    canvas.rasterize([&] {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
    try {
        for (std::size_t i = 0; i < frames.size() && canvas.drawing(); ++i) {
            const double left = (static_cast<int>(i) % columns) * cell;
            const double top = (static_cast<int>(i) / columns) * cellHeight;
            map.cellX = left + cell / 2.0;
            map.cellY = top + cell / 2.0;
            drawCell(canvas, view, map, frames[i], options.shaded, left, top, cell);
        }
    } catch (const std::bad_alloc&) {
        // The list of shaded faces could not be had.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        error = "out of memory";
        return false;
    }
    status = canvas.status();

    cairo_destroy(cr);
    png.clear();
    const char* step = "cannot draw the contact sheet";
    if (status == CAIRO_STATUS_SUCCESS) {
        step = "cannot encode the PNG";
        // The encoder (libpng underneath) is left the same room.
        status =
            haveRoomToDraw() ? cairo_surface_write_to_png_stream(surface, appendPng, &png) : CAIRO_STATUS_NO_MEMORY;
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = describeCairoFailure(step, status);
        return false;
    }
    return true;
}

}  // namespace mcf
