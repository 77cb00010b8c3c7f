/*
 * Defines the cairo functions of the list below under their own names and passes each call on
 * through a table of pointers, filled from the shared library at run time. The list is expanded
 * three times: into the table's fields, the forwarding functions and the lookups, so one entry
 * serves all three. A program calls loadCairoLibrary first to get a failure as text; a cairo call
 * made without that loads the library itself and aborts if it cannot.
 */
#include "preview/cairo_library.h"

#include <dlfcn.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

// Each function the preview calls: its result, name, parameters, and the
// arguments that pass them on.
#define MCF_CAIRO_FUNCTIONS(X)                                                                                         \
    X(cairo_t*, cairo_create, (cairo_surface_t * target), (target))                                                    \
    X(void, cairo_destroy, (cairo_t * cr), (cr))                                                                       \
    X(void, cairo_save, (cairo_t * cr), (cr))                                                                          \
    X(void, cairo_restore, (cairo_t * cr), (cr))                                                                       \
    X(cairo_status_t, cairo_status, (cairo_t * cr), (cr))                                                              \
    X(void, cairo_set_source_rgb, (cairo_t * cr, double red, double green, double blue), (cr, red, green, blue))       \
    X(void, cairo_set_line_width, (cairo_t * cr, double width), (cr, width))                                           \
    X(void, cairo_set_line_cap, (cairo_t * cr, cairo_line_cap_t cap), (cr, cap))                                       \
    X(void, cairo_set_line_join, (cairo_t * cr, cairo_line_join_t join), (cr, join))                                   \
    X(void, cairo_rectangle, (cairo_t * cr, double x, double y, double width, double height),                          \
      (cr, x, y, width, height))                                                                                       \
    X(void, cairo_move_to, (cairo_t * cr, double x, double y), (cr, x, y))                                             \
    X(void, cairo_line_to, (cairo_t * cr, double x, double y), (cr, x, y))                                             \
    X(void, cairo_close_path, (cairo_t * cr), (cr))                                                                    \
    X(void, cairo_new_path, (cairo_t * cr), (cr))                                                                      \
    X(void, cairo_stroke, (cairo_t * cr), (cr))                                                                        \
    X(void, cairo_fill, (cairo_t * cr), (cr))                                                                          \
    X(void, cairo_fill_preserve, (cairo_t * cr), (cr))                                                                 \
    X(void, cairo_paint, (cairo_t * cr), (cr))                                                                         \
    X(void, cairo_clip, (cairo_t * cr), (cr))                                                                          \
    X(cairo_surface_t*, cairo_image_surface_create, (cairo_format_t format, int width, int height),                    \
      (format, width, height))                                                                                         \
    X(cairo_status_t, cairo_surface_status, (cairo_surface_t * surface), (surface))                                    \
    X(void, cairo_surface_destroy, (cairo_surface_t * surface), (surface))                                             \
    X(const char*, cairo_status_to_string, (cairo_status_t status), (status))                                          \
    X(cairo_status_t, cairo_surface_write_to_png_stream,                                                               \
      (cairo_surface_t * surface, cairo_write_func_t write, void* closure), (surface, write, closure))

namespace {

// One pointer for each function in the list, with the same name as the function, null until it has
// been looked up.
struct CairoFunctions {
// For cairo_save this gives: void(*cairo_save) (cairo_t * cr) = nullptr;
#define MCF_CAIRO_POINTER(result, name, parameters, arguments) result(*name) parameters = nullptr;
    MCF_CAIRO_FUNCTIONS(MCF_CAIRO_POINTER)
#undef MCF_CAIRO_POINTER
};

// Filled by loadCairoLibrary under its once flag and only read afterwards.
CairoFunctions gCairo;

// For a caller that did not load the library first (a program that links it
// itself, as the preview tests do, reaches it so): loads it now, or stops,
// as there is no cairo function to call.
const CairoFunctions& cairo()
{
    // Tests the last entry of the list. The lookups run in list order and stop at the first one
    // missing, so if this pointer is set, all the others are too. A function added after it in the
    // list would have to take its place here.
    if (gCairo.cairo_surface_write_to_png_stream == nullptr) {
        std::string error;
        if (!mcf::loadCairoLibrary(error)) {
            std::fprintf(stderr, "mcf: %s\n", error.c_str());
            // The forwarding functions have cairo's own signatures, and many return nothing, so
            // there is no way to hand the error back to the caller.
            std::abort();
        }
    }
    return gCairo;
}

}  // namespace

extern "C" {
// The entry for cairo_move_to becomes a function that returns cairo().cairo_move_to (cr, x, y).
// C++ allows such a return in a void function when the expression is void as well, so one form
// serves all entries.
#define MCF_CAIRO_FORWARD(result, name, parameters, arguments)                                                         \
    result name parameters                                                                                             \
    {                                                                                                                  \
        return cairo().name arguments;                                                                                 \
    }
// Expanded inside extern "C", so that the definitions have the linkage callers expect of cairo's
// functions.
MCF_CAIRO_FUNCTIONS(MCF_CAIRO_FORWARD)
#undef MCF_CAIRO_FORWARD
}

namespace mcf {

bool loadCairoLibrary(std::string& error)
{
    // The flag and the message outlive the call, so later calls return the first outcome without
    // loading again. This holds for a failure too: the lambda returns normally, which counts as
    // done, and there is no second try.
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        // Kept loaded until the process ends: the functions point into it.
        void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
        // RTLD_NOW resolves the library's own function references during the load, so one that
        // cannot be met is reported here and not in the middle of a drawing. RTLD_LOCAL keeps its
        // symbols from resolving references in libraries loaded later.
        if (library == nullptr) {
            // dlerror may return null, from which no std::string may be built, hence the fallback
            // to an empty text.
            const char* why = dlerror();
            failure = std::string("cannot load the drawing library libcairo.so.2: ") + (why != nullptr ? why : "");
            return;
        }
// The return leaves the lambda at the first function not found, with the pointers before it set
// and the rest null. #name gives both the symbol to look up and the name in the message.
#define MCF_CAIRO_FIND(result, name, parameters, arguments)                                                            \
    gCairo.name = reinterpret_cast<result(*) parameters>(dlsym(library, #name));                                       \
    if (gCairo.name == nullptr) {                                                                                      \
        failure = "the drawing library libcairo.so.2 lacks " #name;                                                    \
        return;                                                                                                        \
    }
        MCF_CAIRO_FUNCTIONS(MCF_CAIRO_FIND)
#undef MCF_CAIRO_FIND
    });
    // Written on success as well, which clears any text the caller had in it. call_once returns
    // only when the load is over, so a second thread reads a finished message.
    error = failure;
    return failure.empty();
}

}  // namespace mcf
