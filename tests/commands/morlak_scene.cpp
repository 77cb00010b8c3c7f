#include "morlak_scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include "in_process_support.h"
#include "mel/interpreter.h"
#include "mesh_cache_node.h"
#include "meshcache/cache_io.h"
#include "morlak_cmd.h"
#include "openmaya/plugin_object.h"
#include "openmaya/session.h"

namespace morlaktest {

namespace {

// The plug-in object stays alive for the whole program: the host holds
// only a weak reference to the owner of a registered command.
void registerPluginOnce()
{
    static MObject plugin;
    static const bool registered = [] {
        auto object = std::make_shared<host::PluginObject>();
        object->name = "morlakTests";
        plugin = MObject(object);
        MFnPlugin fn(plugin, "morlak tests", "1.0", "Any");
        const MStatus command = fn.registerCommand("morlak", MorlakCmd::creator, MorlakCmd::newSyntax);
        const MStatus node = fn.registerNode("meshCacheNode", MeshCacheNode::id, MeshCacheNode::creator,
                                             MeshCacheNode::initialize, MPxNode::kDependNode, nullptr);
        return command == MStatus::kSuccess && node == MStatus::kSuccess;
    }();
    ASSERT_TRUE(registered) << "morlak and meshCacheNode could not be registered";
}

}  // namespace

void MorlakScene::SetUp()
{
    registerPluginOnce();
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::path(::testing::TempDir()) / inprocesstest::uniqueFolderName("morlak_");
    std::filesystem::remove_all(base, error);
    ASSERT_TRUE(std::filesystem::create_directories(base / "data", error)) << base.string() << ": " << error.message();
    folder_ = inprocesstest::forwardSlashes(base.string());
    host::interpreter().workspaceRoot = folder_;
    ASSERT_TRUE(mel("file -new -f; currentTime 1;"));
    clearMessages();
}

void MorlakScene::TearDown()
{
    mel("file -new -f;");
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

std::string MorlakScene::defaultFile(const std::string& name, int frame) const
{
    return folder_ + "/data//" + name + "." + std::to_string(frame) + ".mcf";
}

bool MorlakScene::mel(const std::string& text)
{
    return host::interpreter().run(text);
}

bool MorlakScene::morlak(const std::string& arguments)
{
    return mel("morlak " + arguments + ";");
}

std::vector<std::string> MorlakScene::errors() const
{
    return inprocesstest::messagesOf(host::MessageKind::Error);
}

std::vector<std::string> MorlakScene::infos() const
{
    return inprocesstest::messagesOf(host::MessageKind::Info);
}

void MorlakScene::clearMessages()
{
    host::messageLog().clear();
}

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return bytes;
    }
    unsigned char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(file);
    return bytes;
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void writeText(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
    ASSERT_EQ(std::fclose(file), 0) << path;
    ASSERT_EQ(written, text.size()) << path;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

meshcache::CacheFrame readFrame(const std::string& path)
{
    meshcache::CacheFrame frame;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return frame;
    }
    const meshcache::CacheStatus status = meshcache::readCacheFrame(file, frame);
    std::fclose(file);
    EXPECT_TRUE(status.ok()) << path << ": " << meshcache::describe(status);
    return frame;
}

std::int32_t int32At(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size()) {
        ADD_FAILURE() << "no int32 at offset " << offset << " of " << bytes.size() << " bytes";
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    std::int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

double float64At(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    if (offset + 8 > bytes.size()) {
        ADD_FAILURE() << "no float64 at offset " << offset << " of " << bytes.size() << " bytes";
        return 0.0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    }
    double result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

}  // namespace morlaktest
