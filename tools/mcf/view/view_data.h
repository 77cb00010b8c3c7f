// The frames a view page holds, as one JSON document: what the sequence is
// (range, frame step, bounds over all frames) and, per stored frame, its
// point count and topology, and either its points (a page written to a file:
// float32 x, y, z in base64, the topology in base64 only where it differs
// from the frame before) or the address to fetch its file from (a served
// page, which reads the files as they are on disk).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cache_inspect.h"
#include "cli/json_writer.h"
#include "preview/point_bounds.h"
#include "view/view_plan.h"

namespace mcf {

// Standard base64 with padding.
std::string base64(const unsigned char* bytes, std::size_t count);

// `text` with every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEncode(const std::string& text);

class ViewDataBuilder {
public:
    enum class Mode {
        Embedded,
        Served
    };

    ViewDataBuilder(Mode mode, const std::string& name, const ViewPlan& plan, const std::string& stepNote);

    // A page that colours each point by its distance to another take of
    // the cache, named `otherName`; before the first frame.
    void compareWith(const std::string& otherName);

    // One stored frame, read whole and valid; `url` for a served page.
    // When comparing: `distances` (one per point, NaN where the other take
    // has no counterpart), or null with `distanceNote` saying why not.
    void addFrame(std::int32_t frame, const CacheFileReport& report, const std::string& url,
                  const std::vector<float>* distances = nullptr, const std::string& distanceNote = std::string());

    // The JSON so far, without its closing members: its length tracks the
    // page's size as frames are added.
    std::size_t size() const { return json_.size(); }
    std::size_t framesAdded() const { return frames_; }

    // The whole document, safe to place inside a <script> element.
    std::string finish();

private:
    Mode mode_;
    std::string json_;
    JsonWriter writer_;
    BoundingBox bounds_;
    meshcache::CacheFrame topology_;  // the last frame's polygon sizes and face vertices
    bool haveTopology_ = false;
    std::int32_t topologyId_ = -1;
    std::size_t frames_ = 0;
    std::string otherName_;  // empty: not comparing
    double largestDistance_ = 0.0;
};

}  // namespace mcf
