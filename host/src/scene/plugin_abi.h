// How the host calls into a plug-in's code. A plug-in built in Microsoft's
// C++ ABI (every plug-in of a real Maya for Windows) is called through its
// own vtables in that ABI's slot order and calling conventions; one built by
// this host's own compiler is called as plain C++.
#pragma once

#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

namespace host {

enum class PluginAbi {
    Native,
    Microsoft
};

// The ABI of the plug-in whose entry point runs now: what it registers is
// called in that ABI.
PluginAbi currentPluginAbi();
void setCurrentPluginAbi(PluginAbi abi);

typedef MStatus (*PluginEntryPoint)(MObject);

MStatus callEntryPoint(PluginAbi abi, PluginEntryPoint entry, const MObject& plugin);
MStatus callInitialize(PluginAbi abi, MInitializeFunction initialize);
MSyntax callCreateSyntax(PluginAbi abi, MCreateSyntaxFunction createSyntax);

void callPostConstructor(PluginAbi abi, MPxNode& node);
MStatus callCompute(PluginAbi abi, MPxNode& node, const MPlug& plug, MDataBlock& block);
MStatus callLegalConnection(PluginAbi abi, const MPxNode& node, bool connecting, const MPlug& plug, const MPlug& other,
                            bool asSource, bool& legal);
MStatus callConnectionChanged(PluginAbi abi, MPxNode& node, bool made, const MPlug& plug, const MPlug& other,
                              bool asSource);
void destroyNode(PluginAbi abi, MPxNode* node);

MStatus callDoIt(PluginAbi abi, MPxCommand& command, const MArgList& args);
void destroyCommand(PluginAbi abi, MPxCommand* command);

}  // namespace host
