#include "cli/cache_inspect.h"

#include <cstdio>

#include "cli/diagnostics.h"
#include "meshcache/frame_check.h"
#include "meshcache/cache_io.h"

namespace mcf {

using meshcache::CacheFrame;

const char* variantName(CacheVariant variant)
{
    switch (variant) {
        case CacheVariant::Mesh:
            return "mesh";
        case CacheVariant::Nurbs:
            return "nurbs";
        case CacheVariant::Unknown:
            break;
    }
    return "unknown";
}

CacheFileReport inspectCacheFile(const std::string& path)
{
    CacheFileReport report;
    report.path = path;
    // The checks stream past the file first, as `validate` makes them, so
    // what a converter refuses is exactly what `validate` fails.
    meshcache::TopologyReference noReference;
    const meshcache::FrameCheck check = meshcache::checkFrameFile(path, noReference, false);
    if (!check.opened) {
        report.openError = check.errors.empty() ? std::string("cannot open") : check.errors.front();
        return report;
    }
    report.opened = true;
    report.fileSize = check.fileSize;
    report.headerRead = check.headerRead;
    report.header = check.header;
    report.variant = check.variant;
    report.problems = check.errors;
    if (report.headerRead)
        report.expectedSizeKnown = meshcache::expectedFileSize(report.header, report.expectedSize);

    std::string reopenError;
    std::FILE* stream = openInputFile(path, reopenError);
    if (stream == nullptr) {
        // Gone or replaced since the checks ran.
        report.problems.push_back(reopenError);
        return report;
    }
    report.readStatus = meshcache::readCacheFrame(stream, report.frame);
    std::fclose(stream);
    report.frameRead = report.readStatus.ok();
    if (!report.frameRead) {
        // The checks usually say it better; the reader's word is the fallback
        // (an I/O error, a size that overflows).
        if (report.problems.empty())
            report.problems.push_back(meshcache::describe(report.readStatus));
        report.frame = CacheFrame{};
    }
    return report;
}

std::string firstProblem(const CacheFileReport& report)
{
    if (!report.opened)
        return report.openError;
    if (!report.problems.empty())
        return report.problems.front();
    return std::string();
}

}  // namespace mcf
