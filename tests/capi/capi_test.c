/* The cache library's C interface used from C, as a C program or ctypes
 * would: every part of the header compiles as C, and what it hands back
 * holds. Prints one line per failed check; exit status 1 when any failed. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "meshcache/meshcache_c.h"

/* Raised by CHECK and turned into the exit status by main. */
static int failures = 0;

/* A failed check is counted and the function goes on, so the calls that free memory after it still
   run. The do/while (0) wrapper makes a use followed by a semicolon one statement. */
#define CHECK(condition, what)                                                                                         \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            printf("FAILED line %d: %s\n", __LINE__, (what));                                                          \
            ++failures;                                                                                                \
        }                                                                                                              \
    } while (0)

/* Filled in by main before the first check; pathOf puts it in front of every name. */
static char folder[256];

static const char* pathOf(const char* name)
{
    /* One buffer serves all calls, so a result holds only until the next call. Code that needs two
       paths at once has to copy the first. */
    static char path[512];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    return path;
}

/* Two quads over six points; every y is `height`. */
static int32_t polygonCounts[] = {4, 4};
/* The quads share the edge between points 1 and 4. The UV ids repeat the same pattern. */
static int32_t connects[] = {0, 1, 4, 3, 1, 2, 5, 4};
static int32_t uvIds[] = {0, 1, 4, 3, 1, 2, 5, 4};
static float us[] = {0, 0.5f, 1, 0, 0.5f, 1};
static float vs[] = {0, 0, 0, 1, 1, 1};

static void writeStrip(const char* name, double height)
{
    double points[6][4];
    int i;
    for (i = 0; i < 6; ++i) {
        /* Three points in x by two rows in z, using integer division: point 5 lands at x = 2, z =
           1. Each point takes four doubles, the fourth being w. */
        points[i][0] = i % 3;
        points[i][1] = height;
        points[i][2] = i / 3;
        points[i][3] = 1.0;
    }
    /* The view only points at the arrays, `points` on this stack frame included, so it has to be
       used before the function returns. */
    mc_frame_view view = {polygonCounts, 2, connects, uvIds, 8, &points[0][0], 6, us, vs, 6};
    char* why = NULL;
    CHECK(mc_write_mesh_file(pathOf(name), &view, &why) == MC_WRITTEN, name);
    mc_text_free(why);
}

/* The size is passed in because the bytes may contain zeros, where strlen would stop early. Binary
   mode keeps line ends as given. */
static void writeText(const char* name, const char* text, size_t size)
{
    FILE* file = fopen(pathOf(name), "wb");
    CHECK(file != NULL && fwrite(text, 1, size, file) == size && fclose(file) == 0, name);
}

static void frameReadBack(void)
{
    writeStrip("strip.mcf", 2.0);
    mc_frame* frame = mc_frame_new();
    CHECK(mc_read_frame_file(pathOf("strip.mcf"), mc_frame_sink(frame)) == MC_OK, "the written frame reads");
    mc_frame_view view;
    mc_frame_get(frame, &view);
    CHECK(view.polygon_count == 2 && view.face_vertex_count == 8 && view.point_count == 6 && view.uv_count == 6,
          "the frame's counts are the written ones");
    CHECK(memcmp(view.polygon_connects, connects, sizeof connects) == 0, "vertex ids read back");
    /* Points lie flat, four doubles each, so point 5 starts at index 20. Its x is 5 % 3 = 2 and
       its y is the height passed to writeStrip. */
    CHECK(view.points[4 * 5 + 0] == 2.0 && view.points[4 * 5 + 1] == 2.0 && view.points[4 * 5 + 3] == 1.0,
          "the last point reads back with w = 1");
    CHECK(mc_read_frame_file(pathOf("missing.mcf"), mc_frame_sink(frame)) == MC_READ_FAILED, "a missing file");
    mc_frame_free(frame);
}

static void playback(void)
{
    char prefix[512];
    snprintf(prefix, sizeof prefix, "%s/shot", folder);
    writeStrip("shot.1.mcf", 0.0);
    writeStrip("shot.3.mcf", 4.0);
    writeText("shot.5.mcf", "\2\0\0\0\6\0\0\0", 8); /* ends inside the header */

    /* Frame 2 lies midway between the files at heights 0 and 4, hence 0 + (4 - 0) / 2 = 2. Frame 3
       has its own file and must come out at 4 even though the sample after it, frame 5, cannot be
       read. */
    struct {
        int32_t frame;
        mc_sample_state next;
        double height;      /* of the first sample's points, blended */
        const char* reason; /* the next sample's, as far as given */
    } rows[] = {
        {2, MC_SAMPLE_READ, 2.0, ""}, /* halfway from 1 to 3 */
        {3, MC_SAMPLE_NOT_READ, 4.0, "shot.5.mcf is truncated at byte 8"},
        {1, MC_SAMPLE_READ, 0.0, ""},
    };
    size_t i;
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        mc_frame* first = mc_frame_new();
        mc_frame* next = mc_frame_new();
        /* The frame to play, then the range 1 to 5 and the step of 2. */
        mc_playback_request request = {prefix, rows[i].frame, 1, 5, 2};
        mc_playback* played = mc_play_frame(&request, mc_frame_sink(first), mc_frame_sink(next));
        CHECK(played != NULL, "a playback record");
        CHECK(mc_playback_state(played, MC_FIRST_SAMPLE) == MC_SAMPLE_READ, "the first sample reads");
        CHECK(mc_playback_uses_next(played), "a step of 2 asks for a next sample");
        CHECK(mc_playback_state(played, MC_NEXT_SAMPLE) == rows[i].next, "the next sample's state");
        /* An empty expected reason is found in any string, so those rows accept whatever text is
           returned. */
        CHECK(strstr(mc_playback_failure_reason(played, MC_NEXT_SAMPLE), rows[i].reason) != NULL, rows[i].reason);
        mc_frame_view view;
        mc_frame_get(first, &view);
        /* Index 1 is the y of the first point; writeStrip gives all six the same height. */
        CHECK(view.point_count == 6 && view.points[1] == rows[i].height, "the first sample's blended points");
        mc_playback_free(played);
        mc_frame_free(first);
        mc_frame_free(next);
    }
}

static void conversion(void)
{
    static const char quad[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1 4/1\n";
    static const char broken[] = "v 0 0 0\nf 1 2 3\n";
    writeText("quad.obj", quad, sizeof quad - 1);
    writeText("broken.obj", broken, sizeof broken - 1);
    char quadPath[512];
    /* Copied out of pathOf's shared buffer, which the loop below overwrites before this path is
       used. */
    snprintf(quadPath, sizeof quadPath, "%s", pathOf("quad.obj"));

    /* A NULL detail means that none may be given. An empty one means there must be a text but its
       start is free, since comparing zero characters matches. */
    struct {
        const char* input;
        const char* output;
        mc_convert_outcome outcome;
        const char* detail; /* its start; NULL: none given */
    } rows[] = {
        {"quad.obj", "quad.mcf", MC_CONVERTED, NULL},
        {"broken.obj", "broken.mcf", MC_CONVERT_INPUT_INVALID, "line 2: "},
        {"none.obj", "none.mcf", MC_CONVERT_INPUT_UNOPENED, ""},
        {"quad.obj", "quad.obj", MC_CONVERT_SAME_FILE, NULL},
        {"quad.obj", "no/such/folder/quad.mcf", MC_CONVERT_OUTPUT_UNOPENED, ""},
    };
    size_t i;
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        char input[512];
        /* The input path is copied because pathOf is called again for the output in the same call
           below. */
        snprintf(input, sizeof input, "%s", pathOf(rows[i].input));
        char* detail = NULL;
        char* notes = NULL;
        CHECK(mc_convert_obj(input, pathOf(rows[i].output), &detail, &notes) == rows[i].outcome, rows[i].output);
        if (rows[i].detail == NULL) {
            CHECK(detail == NULL, "no reason without a failure");
        } else {
            CHECK(detail != NULL && strncmp(detail, rows[i].detail, strlen(rows[i].detail)) == 0, rows[i].detail);
        }
        mc_text_free(detail);
        mc_text_free(notes);
    }
    FILE* source = fopen(quadPath, "rb");
    /* One byte larger than the file should be, so a file that has grown gives a longer read and
       fails the check. */
    char held[sizeof quad] = {0};
    CHECK(source != NULL && fread(held, 1, sizeof held, source) == sizeof quad - 1, "the OBJ is still there");
    CHECK(memcmp(held, quad, sizeof quad - 1) == 0, "an output that is the input leaves it as it was");
    if (source != NULL) {
        fclose(source);
    }
}

static void refusedFrame(void)
{
    writeText("kept.mcf", "kept", 4);
    /* The NULL after the connects is the missing UV id array, though eight face vertices are
       announced. */
    mc_frame_view view = {polygonCounts, 2, connects, NULL, 8, NULL, 0, NULL, NULL, 0};
    char* why = NULL;
    CHECK(mc_write_mesh_file(pathOf("kept.mcf"), &view, &why) == MC_WRITE_NOT_DONE, "a frame without UV ids");
    CHECK(why != NULL && why[0] != '\0', "the refusal says why");
    mc_text_free(why);
    FILE* file = fopen(pathOf("kept.mcf"), "rb");
    char held[8] = {0};
    /* Asking for 8 bytes and getting exactly 4 also shows that nothing was added to the file. */
    CHECK(file != NULL && fread(held, 1, sizeof held, file) == 4 && memcmp(held, "kept", 4) == 0,
          "the earlier file stays");
    if (file != NULL) {
        fclose(file);
    }
}

int main(void)
{
    const char* temp = getenv("TMPDIR");
    snprintf(folder, sizeof folder, "%s/meshcache_capi_XXXXXX", temp != NULL ? temp : "/tmp");
    /* mkdtemp replaces the X's in place, so `folder` names the real directory from here on. It
       must succeed before any check writes a file. */
    if (mkdtemp(folder) == NULL) {
        printf("FAILED: no temporary folder\n");
        return 1;
    }
    frameReadBack();
    playback();
    conversion();
    refusedFrame();

    char command[600];
    /* The single quotes keep a temporary path with spaces together as one argument. */
    snprintf(command, sizeof command, "rm -rf '%s'", folder);
    /* A folder left behind is only noted; it does not count as a failure. */
    if (system(command) != 0) {
        printf("note: %s was not removed\n", folder);
    }
    if (failures == 0) {
        printf("all C interface checks passed\n");
    }
    return failures == 0 ? 0 : 1;
}
