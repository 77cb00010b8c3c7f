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

struct MSelectionList::Items : std::vector<MObject> {};

MSelectionList::MSelectionList() : items_(new Items), reserved_(nullptr) {}

MSelectionList::MSelectionList(const MSelectionList& other) : items_(new Items(*other.items_)), reserved_(nullptr) {}

MSelectionList::~MSelectionList()
{
    delete items_;
}

MSelectionList& MSelectionList::operator=(const MSelectionList& other)
{
    if (this != &other)
        *items_ = *other.items_;
    return *this;
}

unsigned int MSelectionList::length(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return static_cast<unsigned int>(items_->size());
}

bool MSelectionList::isEmpty(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return items_->empty();
}

MStatus MSelectionList::clear()
{
    items_->clear();
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MString& matchString)
{
    const std::string& text = matchString.asChar();
    // A plain name must be unambiguous; only a pattern picks several.
    std::vector<std::shared_ptr<host::DependNode>> found;
    if (text.find_first_of("*?") == std::string::npos) {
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
    for (const auto& node : found) {
        const MObject object = node->self();
        if (!contains(*items_, object)) {
            items_->push_back(object);
        }
    }
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MObject& node, bool)
{
    if (host::liveNodeOf(node) == nullptr) {
        return MS::kInvalidParameter;
    }
    if (!contains(*items_, node)) {
        items_->push_back(node);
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
    if (index >= items_->size()) {
        return MS::kInvalidParameter;
    }
    items_->erase(items_->begin() + static_cast<std::ptrdiff_t>(index));
    return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& path, MObject& component) const
{
    if (index >= items_->size()) {
        return MS::kInvalidParameter;
    }
    MDagPath found;
    if (!MDagPath::getAPathTo((*items_)[index], found)) {
        return MS::kFailure;
    }
    path = found;
    // Whole nodes only: no component. The default argument is the shared
    // null object, which stays as it is.
    if (&component != &MObject::kNullObj)
        component = MObject();
    return MS::kSuccess;
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& node) const
{
    if (index >= items_->size()) {
        return MS::kInvalidParameter;
    }
    node = (*items_)[index];
    return MS::kSuccess;
}
