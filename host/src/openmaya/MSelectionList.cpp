/*
 * Keeps an ordered list of node handles without duplicates, filled by name, pattern, object or DAG
 * path. Each way of adding tests for an existing entry first, so adding a node twice succeeds and
 * leaves one entry. Positions are checked before use, and a failed lookup leaves the caller's
 * output alone.
 */
#include <maya/MSelectionList.h>

#include <algorithm>

#include "scene/depend_node.h"
#include "scene/naming.h"

namespace {

void report(MStatus* ReturnStatus, MStatus status)
{
    if (ReturnStatus != nullptr) {
        *ReturnStatus = status;
    }
}

bool contains(const std::vector<MObject>& items, const MObject& node)
{
    return std::find(items.begin(), items.end(), node) != items.end();
}

}  // namespace

unsigned int MSelectionList::length(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return static_cast<unsigned int>(items_.size());
}

bool MSelectionList::isEmpty(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return items_.empty();
}

MStatus MSelectionList::clear()
{
    items_.clear();
    return MS::kSuccess;
}

// The unnamed bool is ignored, since entries are merged whatever the caller passes.
MStatus MSelectionList::add(const MString& matchString, bool)
{
    const std::string& text = matchString.str();
    // A plain name must be unambiguous; only a pattern picks several.
    std::vector<std::shared_ptr<host::DependNode>> found;
    if (text.find_first_of("*?") == std::string::npos) {
        // The reason for a failed name lookup stays in this local; the caller just sees
        // kInvalidParameter, the same as for a pattern without matches.
        std::string error;
        if (const auto node = host::findNode(text, error)) {
            found.push_back(node);
        }
    } else {
        found = host::matchNodes(text);
    }
    if (found.empty()) {
        return MS::kInvalidParameter;
    }
    // Matches already listed are skipped and the call still succeeds, even if that was all of
    // them. With A in the list, a pattern that finds A and B appends B.
    for (const auto& node : found) {
        const MObject object = node->self();
        if (!contains(items_, object)) {
            items_.push_back(object);
        }
    }
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MObject& node, bool)
{
    // An object that does not resolve to a live node is refused before the list is touched.
    if (host::liveNodeOf(node) == nullptr) {
        return MS::kInvalidParameter;
    }
    if (!contains(items_, node)) {
        items_.push_back(node);
    }
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& path, const MObject& component, bool mergeWithExisting)
{
    // Entries are whole nodes with no room for a component, so a path with one is refused instead
    // of losing it silently.
    if (!component.isNull()) {
        return MS::kInvalidParameter;
    }
    return add(path.node(), mergeWithExisting);
}

MStatus MSelectionList::remove(unsigned int index)
{
    if (index >= items_.size()) {
        return MS::kInvalidParameter;
    }
    // Later entries move down by one: removing index 1 from A, B, C leaves C at index 1. A loop
    // that removes several should run from the end.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& path) const
{
    if (index >= items_.size()) {
        return MS::kInvalidParameter;
    }
    // The path is built in a local so that the caller's path changes on success alone.
    // kInvalidParameter means a bad index, kFailure a good index whose node gave no path.
    MDagPath found;
    if (!MDagPath::getAPathTo(items_[index], found)) {
        return MS::kFailure;
    }
    path = found;
    return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& path, MObject& component) const
{
    const MStatus status = getDagPath(index, path);
    if (status) {
        // Entries carry no component, so a successful lookup answers with a null one.
        component = MObject();
    }
    return status;
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& node) const
{
    if (index >= items_.size()) {
        return MS::kInvalidParameter;
    }
    node = items_[index];
    return MS::kSuccess;
}
