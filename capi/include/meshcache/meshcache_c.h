/* The mesh cache library seen from C: playing a cache back, writing a frame
 * file, converting an OBJ file. For code that cannot share the library's C++
 * (a plug-in built by another compiler, a C program, Python's ctypes): only C
 * types cross it, every function is cdecl, nothing is returned by value but
 * scalars and pointers, and no call throws.
 *
 * Text the library hands out (file names, reasons) is either owned by an
 * object and lives as long as it does, or, where a function takes `char**`,
 * allocated for the caller, who releases it with mc_text_free. Points are
 * four doubles each (x, y, z, w), as the host keeps them.
 */
#ifndef MESHCACHE_MESHCACHE_C_H
#define MESHCACHE_MESHCACHE_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void mc_text_free(char* text);

/* The counts of a frame file's header, as a reader delivers them. */
typedef struct mc_counts {
    int32_t polygons;
    int32_t points;
    int32_t face_vertices;
    int32_t uvs;
} mc_counts;

/* A destination a reader fills section by section, in the caller's own
 * storage. size() comes first, once, with the counts it will deliver (never
 * negative); it returns 0 to refuse, for lack of memory for instance. Then
 * each destination is asked for and written with exactly its count of
 * elements; one may be NULL only when its count is 0. A points-only read
 * asks size() (only `points` set) and points(). uvs_absent, when not NULL,
 * is called for a file without its UV section (the NURBS variant). */
typedef struct mc_sink {
    void* context;
    int (*size)(void* context, const mc_counts* counts);
    int32_t* (*polygon_counts)(void* context);
    int32_t* (*polygon_connects)(void* context);
    int32_t* (*uv_ids)(void* context);
    double* (*points)(void* context);
    float* (*u_values)(void* context);
    float* (*v_values)(void* context);
    void (*uvs_absent)(void* context);
} mc_sink;

/* Why a read or write of a frame failed: the library's own codes. */
typedef enum mc_error {
    MC_OK = 0,
    MC_NEGATIVE_COUNT,
    MC_SIZE_OVERFLOW,
    MC_TRUNCATED,
    MC_READ_FAILED,
    MC_WRITE_FAILED,
    MC_OUT_OF_MEMORY,
    MC_REFUSED,
    MC_INVALID_FRAME
} mc_error;

/* ---- frames held by the library --------------------------------------- */

/* One frame's arrays in the library's memory: scratch for code whose own
 * arrays cannot be written in place. */
typedef struct mc_frame mc_frame;

typedef struct mc_frame_view {
    const int32_t* polygon_counts;
    uint32_t polygon_count;
    const int32_t* polygon_connects; /* face_vertex_count entries */
    const int32_t* uv_ids;           /* face_vertex_count entries */
    uint32_t face_vertex_count;
    const double* points; /* point_count x 4 */
    uint32_t point_count;
    const float* u_values; /* uv_count entries */
    const float* v_values; /* uv_count entries */
    uint32_t uv_count;
} mc_frame_view;

/* NULL when out of memory. */
mc_frame* mc_frame_new(void);
void mc_frame_free(mc_frame* frame);
/* A sink that fills the frame; valid as long as the frame is. */
mc_sink* mc_frame_sink(mc_frame* frame);
/* Sizes every array (zeros, points (0, 0, 0, 1)); 0 when memory ran out,
 * the frame then empty. */
int mc_frame_resize(mc_frame* frame, const mc_counts* counts);
/* Pointers into the frame (NULL for an empty array), valid until it is
 * resized, filled or freed; the writable ones for filling it. */
void mc_frame_get(const mc_frame* frame, mc_frame_view* view);
int32_t* mc_frame_polygon_counts(mc_frame* frame);
int32_t* mc_frame_polygon_connects(mc_frame* frame);
int32_t* mc_frame_uv_ids(mc_frame* frame);
double* mc_frame_points(mc_frame* frame);
float* mc_frame_u_values(mc_frame* frame);
float* mc_frame_v_values(mc_frame* frame);

/* Reads the frame file at `path` (a regular file only) whole into `sink`,
 * or only its points. What the sink holds after a failure is to be
 * discarded. MC_READ_FAILED also for a file that does not open. */
mc_error mc_read_frame_file(const char* path, mc_sink* sink);
mc_error mc_read_points_file(const char* path, mc_sink* sink);

/* ---- playback ---------------------------------------------------------- */

typedef struct mc_playback_request {
    const char* prefix; /* frame files are "{prefix}.{frame}.mcf" */
    int32_t frame;
    int32_t min_frame;
    int32_t max_frame;
    int32_t frame_step;
} mc_playback_request;

typedef enum mc_sample_state {
    MC_SAMPLE_NOT_TRIED = 0, /* not needed, or the first sample failed */
    MC_SAMPLE_NOT_OPENED,
    MC_SAMPLE_NOT_READ, /* opened, but not read whole */
    MC_SAMPLE_READ
} mc_sample_state;

typedef enum mc_sample {
    MC_FIRST_SAMPLE = 0,
    MC_NEXT_SAMPLE = 1
} mc_sample;

/* What one playback read, kept for the messages its caller words. */
typedef struct mc_playback mc_playback;

/* Chooses the stored frames for the request (clamped to min..max; with a
 * step above 1 also the next stored frame), reads the first sample whole
 * into `first` and, when a next one is due, its points into `next`, then
 * blends the points of both in `first` (both sinks must keep handing out
 * the storage they filled). Each file is opened and closed within the
 * call. NULL only when out of memory. */
mc_playback* mc_play_frame(const mc_playback_request* request, mc_sink* first, mc_sink* next);
void mc_playback_free(mc_playback* playback);
mc_sample_state mc_playback_state(const mc_playback* playback, mc_sample sample);
/* The sample's file name; "" when it was not tried. */
const char* mc_playback_file_name(const mc_playback* playback, mc_sample sample);
/* Whether the request called for a next sample at all. */
int mc_playback_uses_next(const mc_playback* playback);
/* Why the sample gave nothing, in one line ("NAME is truncated at byte 40,
 * inside the points"); "" when there is nothing to add to "the file is not
 * there", or the sample was read. */
const char* mc_playback_failure_reason(const mc_playback* playback, mc_sample sample);

/* ---- writing ------------------------------------------------------------ */

typedef enum mc_write_outcome {
    MC_WRITTEN = 0,
    MC_WRITE_CANNOT_OPEN, /* the file may not be written or made */
    MC_WRITE_NOT_DONE     /* it opened, but the frame did not reach the disk */
} mc_write_outcome;

/* "{folder}/{name}.{frame}.mcf"; NULL when out of memory. */
char* mc_capture_file_name(const char* folder, const char* name, int32_t frame);

/* Writes one frame file so that it appears whole or not at all (an earlier
 * file of that name stays as it was when anything fails). On failure `why`
 * (when not NULL) receives one line saying why, for mc_text_free. */
mc_write_outcome mc_write_mesh_file(const char* path, const mc_frame_view* frame, char** why);
/* The NURBS variant: control vertices only. */
mc_write_outcome mc_write_nurbs_file(const char* path, const double* cvs, uint32_t count, char** why);

/* ---- sequence records ---------------------------------------------------- */

/* The frames a run of a capture meant to write: the part first..last of the
 * whole range range_first..range_last on its step (meshcache/sequence_record.h). */
typedef struct mc_record_request {
    const char* prefix; /* "{folder}/{name}": the frames are "{prefix}.{frame}.mcf" */
    int32_t range_first;
    int32_t range_last;
    int64_t step;
    int32_t part_first;
    int32_t part_last;
    int begin;           /* nonzero: before the first frame, unsealed and listing none */
    const char* tool;    /* the writer named in the record */
    const char* version; /* its version */
} mc_record_request;

typedef enum mc_record_outcome {
    MC_RECORD_WRITTEN = 0,
    MC_RECORD_BAD_RANGE,  /* why: what is wrong with the numbers */
    MC_RECORD_NOT_WRITTEN /* why: the writer's reason */
} mc_record_outcome;

/* What a written record holds. */
typedef struct mc_record_summary {
    int sealed;
    int64_t frames_listed; /* frames found on disk and hashed */
    int64_t frames_meant;  /* frames of the part */
} mc_record_summary;

/* Writes the record of the part: with begin, unsealed and listing nothing;
 * otherwise each frame of the part on disk hashed, sealed when all are
 * there. Records of chunks it covers stay: the newest record speaks for the
 * frames they share.
 * `path` (when not NULL) receives the record's file name, `why` the reason
 * of a failure, `notes` frames that are there but could not be read (one a
 * line, NULL when none); each for mc_text_free. */
mc_record_outcome mc_write_capture_record(const mc_record_request* request, mc_record_summary* summary, char** path,
                                          char** why, char** notes);

/* ---- OBJ conversion ----------------------------------------------------- */

typedef enum mc_convert_outcome {
    MC_CONVERTED = 0,
    MC_CONVERT_INPUT_UNOPENED, /* detail: the system's reason */
    MC_CONVERT_INPUT_INVALID,  /* detail: "line N: reason" */
    MC_CONVERT_SAME_FILE,      /* the output is the input under another name */
    MC_CONVERT_OUTPUT_UNOPENED,
    MC_CONVERT_WRITE_FAILED
} mc_convert_outcome;

/* Reads the OBJ file `input` whole (a large one on several threads, all
 * joined before the return) and writes it as one frame file `output`, as
 * mc_write_mesh_file writes. Nothing is written unless the input reads.
 * `detail` (when not NULL) receives the reason of a failure; `notes` (when
 * not NULL), for an input that read, what it holds that was perhaps not
 * meant as it reads, one "line N: reason" a line, each ended by '\n' (NULL
 * when there is nothing to note). */
mc_convert_outcome mc_convert_obj(const char* input, const char* output, char** detail, char** notes);

#ifdef __cplusplus
}
#endif

#endif
