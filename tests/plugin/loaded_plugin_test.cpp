// The plug-in's commands and node reached only through its file, as Maya
// reaches them: loaded by bare name into mayahost, the frames written by
// morlak and obj2mcf played back by the node as time moves, and the
// plug-in unloaded with its node in the scene. On Windows this is the
// deliverable .mll, called in its own C++ ABI.
#include <gtest/gtest.h>

#include <string>

#include "plugin_test_support.h"

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(LoadedPlugin, WritesFramesPlaysThemThroughTheNodeAndUnloads)
{
    const std::string folder = hosttest::makeTempFolder();
    const std::string out = folder + "/out";
    hosttest::writeFile(folder + "/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 2 0\nf 1 2 3\n");
    const std::string script =
        std::string("loadPlugin ") + plugintest::pluginName() + ";\n" + "sysFile -makeDir \"" + out +
        "\";\n"
        "polyCube; select -replace pCube1;\n"
        "currentTime 1; morlak -p \"" +
        out +
        "\" -n cube -w true;\n"
        "currentTime 2; move -r 1 2 3; morlak -p \"" +
        out +
        "\" -n cube -w true;\n"
        "obj2mcf -i \"" +
        folder + "/tri.obj\" -o \"" + out +
        "/cube.3.mcf\";\n"
        "createNode meshCacheNode -n cacheNode; createNode mesh -n cacheShape;\n"
        "connectAttr cacheNode.outMesh cacheShape.inMesh;\n"
        "setAttr -type \"string\" cacheNode.cachePath \"" +
        out +
        "/cube\";\n"
        "connectAttr time1.outTime cacheNode.frame;\n"
        "for ($t = 1; $t <= 3; $t++) {\n"
        "    currentTime $t;\n"
        "    float $p[] = `pointPosition cacheShape.vtx[2]`;\n"
        "    print(\"frame \" + $t + \": \" + `polyEvaluate -v cacheShape` + \" at \" + $p[0] + \" \" + $p[1] + \" \" "
        "+ $p[2] + \"\\n\");\n"
        "}\n"
        "unloadPlugin -force " +
        plugintest::pluginName() +
        ";\n"
        "print(\"loaded \" + `pluginInfo -q -loaded " +
        plugintest::pluginName() + "` + \", nodes \" + size(`ls -type mesh`) + \"\\n\");\n";
    const hosttest::ProgramRun result =
        plugintest::runMayahost("-script-path \"" + std::string(plugintest::scriptsFolder()) + "\"", script, folder);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // The cube's vertex 2 (-0.5 0.5 0.5) where it stood, then moved; frame 3
    // is the triangle obj2mcf wrote into the same sequence.
    for (const char* line : {"frame 1: 8 at -0.5 0.5 0.5\n", "frame 2: 8 at 0.5 2.5 3.5\n", "frame 3: 3 at 0 2 0\n",
                             "loaded 0, nodes 2\n"}) {
        EXPECT_TRUE(contains(result.out, line)) << line << "\n" << result.out;
    }
    EXPECT_TRUE(result.err.empty()) << result.err;
}

}  // namespace
