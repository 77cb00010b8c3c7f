// meshcache._core: the cache library, the OBJ reader and the playback
// sequence as the command-line tool runs them, for the Python package. Every
// failure is a CacheError whose text is the line mcf prints after "mcf: ".
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/args.h"
#include "cli/cache_inspect.h"
#include "cli/cache_output.h"
#include "cli/diagnostics.h"
#include "cli/output_guard.h"
#include "cli/sample_wording.h"
#include "frame_arrays.h"
#include "meshcache/atomic_file.h"
#include "meshcache/frame_scan.h"
#include "meshcache/playback.h"
#include "meshcache/sequence_record.h"
#include "objreader/obj_reader.h"
#include "sequences/seal_text.h"
#include "sequences/sequence_listing.h"

namespace py = pybind11;

namespace {

// Raised as meshcache.CacheError.
struct CacheFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the "file: message" text shared by the failures below. It does not return, so callers
// carry on after it knowing that their check held.
[[noreturn]] void fail(const std::string& file, const std::string& message)
{
    throw CacheFailure(file + ": " + message);
}

// The report is declared outside the inner block so that it outlives the unlocked part. While the
// lock is released other Python threads run, so nothing in that block may touch a Python object;
// the arrays are built only once the lock is held again.
py::dict readFrame(const std::string& path)
{
    mcf::CacheFileReport report;
    {
        py::gil_scoped_release unlocked;
        report = mcf::inspectCacheFile(path);
    }
    if (!report.valid())
        fail(path, mcf::firstProblem(report));
    return meshcache_python::frameArrays(std::move(report.frame), report.variant);
}

// Works in the order variant name, arrays, refusal, write, so a bad argument or a refused path
// raises before the disk is written to. Bad arguments raise ValueError, while a refusal or a
// failed write raises CacheError.
void writeFrame(const std::string& path, const py::object& polygonCounts, const py::object& polygonConnects,
                const py::object& uvIds, const py::object& points, const py::object& u, const py::object& v,
                const std::string& variantName, bool force)
{
    if (variantName != "mesh" && variantName != "nurbs")
        throw py::value_error("variant: 'mesh' or 'nurbs', not '" + variantName + "'");
    // The arrays are copied into a frame of plain vectors while the lock is held. The write below
    // can then run unlocked, even if another Python thread changes the arrays meanwhile.
    const meshcache::CacheFrame frame =
        meshcache_python::frameFromArrays(polygonCounts, polygonConnects, uvIds, points, u, v);
    const auto variant = variantName == "nurbs" ? meshcache::CacheVariant::Nurbs : meshcache::CacheVariant::Mesh;

    // The refusals of mcf's writing subcommands: never over a folder, nor
    // over a file that is not a cache unless forced.
    mcf::Arguments options;
    std::string unused;
    // The guard takes parsed command-line options, so force is passed on as the argument list of a
    // command line: either just --force or nothing at all.
    mcf::parseArguments(force ? std::vector<std::string>{"--force"} : std::vector<std::string>{},
                        mcf::withOutputOptions({}), options, unused);
    // An empty text means that the path may be written; anything else is the reason why not.
    const std::string refusal = mcf::OutputGuard("write_frame", mcf::OutputKind::Cache, options).refusal(path);
    if (!refusal.empty())
        throw CacheFailure("refusing to write '" + path + "': " + refusal);

    meshcache::FileWriteStatus written;
    {
        // The callback runs inside this unlocked block too, so it may use only the C++ frame and
        // the stream, never a Python object.
        py::gil_scoped_release unlocked;
        written = meshcache::writeFileAtomically(path, [&](std::FILE* out, std::string& error) {
            return mcf::writeCacheVariant(out, frame, variant, error);
        });
    }
    if (!written)
        fail(path, meshcache::describe(written));
}

// Reads an OBJ file into a frame of the mesh variant. Opening and parsing run without the
// interpreter lock, and their outcome is kept in openError and result, to be turned into
// exceptions after the block.
py::dict readObj(const std::string& path, int threads)
{
    // The count is a signed int so that a negative one gets as far as this message; pybind11 would
    // turn it away from an unsigned parameter with a TypeError.
    if (threads < 0)
        throw py::value_error("threads: 1 or more, or 0 for one per core");
    objreader::ObjReadOptions options;
    // hardware_concurrency may return 0 when the number of cores is unknown, so the result is
    // raised to at least 1.
    options.threads = threads > 0 ? static_cast<unsigned>(threads) : std::max(1u, std::thread::hardware_concurrency());
    meshcache::CacheFrame frame;
    objreader::ObjResult result;
    int openError = 0;
    {
        py::gil_scoped_release unlocked;
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        if (stream == nullptr) {
            // Saved at once, because later calls, including those that take the lock back, may
            // overwrite errno.
            openError = errno;
        } else {
            result = objreader::readObj(stream, frame, options);
            std::fclose(stream);
        }
    }
    // Comes before the test of result, which was not filled in when the file could not be opened.
    if (openError != 0)
        fail(path, "cannot open: " + mcf::systemErrorText(openError));
    if (!result)
        fail(path + ":" + std::to_string(result.line), result.reason);
    return meshcache_python::frameArrays(std::move(frame), meshcache::CacheVariant::Mesh);
}

py::tuple gridTuple(const meshcache::FrameGrid& grid)
{
    return py::make_tuple(grid.first, grid.last, grid.step);
}

// What the sequence's records say against its frames on disk, in mcf ls's
// words; None when it has no readable record.
py::object sealRecord(const meshcache::SealCheck& check)
{
    if (!check.recorded)
        return py::none();
    const mcf::SealText text = mcf::describeSeal(check);
    py::dict record;
    record["summary"] = text.headline;
    record["problems"] = text.problems;
    record["sealed"] = check.sealed();
    record["matches"] = check.matches();
    record["range"] = gridTuple(check.range);
    record["meant"] = check.meant;
    record["present"] = check.present;
    py::list unrecorded, open;
    for (const meshcache::FrameGrid& span : check.unrecorded)
        unrecorded.append(gridTuple(span));
    for (const meshcache::SealCheck::OpenPart& part : check.open)
        open.append(gridTuple(part.part));
    record["unrecorded"] = unrecorded;
    record["open_parts"] = open;
    record["changed"] = check.changed;
    record["lost"] = check.lost;
    record["read_errors"] = check.readErrors;
    record["unreadable_records"] = check.unreadable;
    // The function returns a py::object, not a dict; the move hands over the reference instead of
    // adding a second one.
    return std::move(record);
}

// One scan of the folder feeds both the listing and the check against the records, so the two
// speak of the same set of frames even if files come or go meanwhile.
py::dict listSequence(const std::string& prefix)
{
    const meshcache::FrameScan scan = meshcache::scanFrames(prefix);
    if (!scan.listed)
        fail(prefix, scan.error);
    const mcf::SequenceListing listing = mcf::listSequence(prefix, scan.frames);
    py::list gaps;
    // Each gap becomes a (first, last) pair without a step, unlike the three-part tuples inside
    // the record.
    for (const mcf::FrameRange& gap : listing.gaps)
        gaps.append(py::make_tuple(gap.first, gap.last));
    py::dict result;
    result["frames"] = listing.frames;
    result["step"] = listing.step;
    result["gaps"] = gaps;
    result["missing"] = listing.missing;
    result["leftovers"] = scan.temporaryFiles;
    result["topology_changes"] = listing.changes;
    result["record"] = sealRecord(meshcache::checkSequenceSeal(prefix, scan.frames));
    return result;
}

// Plays one frame as a playback request and returns its arrays with details of the sampling added
// to the same dict. If the first sample cannot be read the call fails; trouble with the next one
// only adds a warning, and the mesh is still returned.
py::dict sample(const std::string& prefix, std::int32_t frame, std::int32_t minFrame, std::int32_t maxFrame,
                std::int32_t frameStep)
{
    meshcache::PlaybackRequest request;
    request.prefix = prefix;
    request.frame = frame;
    // The node's minFrame holds nothing below 0.
    request.minFrame = std::max<std::int32_t>(minFrame, 0);
    request.maxFrame = maxFrame;
    request.frameStep = frameStep;
    meshcache::CacheFrame mesh;
    std::vector<meshcache::CachePoint> nextPoints;
    meshcache::PlaybackResult played;
    {
        py::gil_scoped_release unlocked;
        played = meshcache::playFrame(request, mesh, nextPoints);
    }
    if (!played.first.read())
        fail(played.first.fileName, mcf::whySampleNotRead(played.first));

    std::vector<std::string> warnings;
    // Must come before frameArrays moves the mesh away, since it compares the point counts of both
    // samples.
    const std::string nextWarning = mcf::nextSampleWarning(played, mesh.points.size(), nextPoints.size());
    if (!nextWarning.empty())
        warnings.push_back(played.next.fileName + ": " + nextWarning);
    const auto variant = meshcache::variantOf(played.first.header, played.first.open.bytes);
    py::dict result = meshcache_python::frameArrays(std::move(mesh), variant);
    result["sample_frame"] = played.sample.sampleFrame;
    result["sample_file"] = played.first.fileName;
    // Both branches of the conditional need one common type, so the number is wrapped as a
    // py::object to stand beside None. The next frame and the weight are None together when no
    // next sample is used.
    result["next_frame"] = played.sample.useNext ? py::object(py::int_(played.sample.nextFrame)) : py::none();
    result["weight"] = played.sample.useNext ? py::object(py::float_(played.sample.weight)) : py::none();
    result["blended"] = played.blended;
    result["warnings"] = warnings;
    return result;
}

}  // namespace

// The name _core has to match the extension's file name, or Python cannot import it. No argument
// has a default here, so callers pass each one, with None for uv_ids, u or v when there are none.
PYBIND11_MODULE(_core, module)
{
    module.doc() = "The compiled half of the meshcache package; use the package itself.";
    // Ties the C++ type to the Python class, so a CacheFailure thrown in a bound function arrives
    // as CacheError. The value_error exceptions need no such line: pybind11 turns them into
    // ValueError itself.
    py::register_exception<CacheFailure>(module, "CacheError");
    module.def("read_frame", &readFrame, py::arg("path"));
    module.def("write_frame", &writeFrame, py::arg("path"), py::arg("polygon_counts"), py::arg("polygon_connects"),
               py::arg("uv_ids"), py::arg("points"), py::arg("u"), py::arg("v"), py::arg("variant"), py::arg("force"));
    module.def("read_obj", &readObj, py::arg("path"), py::arg("threads"));
    module.def("list_sequence", &listSequence, py::arg("prefix"));
    module.def("sample", &sample, py::arg("prefix"), py::arg("frame"), py::arg("min_frame"), py::arg("max_frame"),
               py::arg("frame_step"));
}
