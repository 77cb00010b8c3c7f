#include "scene/plugin_abi.h"

#include <maya/MArgList.h>
#include <maya/MDataBlock.h>
#include <maya/MPlug.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace host {
namespace {

PluginAbi& current()
{
    static PluginAbi abi = PluginAbi::Native;
    return abi;
}

#if defined(_WIN32) && defined(__i386__)
// The plug-in's members are called as free functions with `this` first;
// g++ applies the convention to them, and says it only suits members.
#pragma GCC diagnostic ignored "-Wattributes"
#define HOST_THISCALL __attribute__((thiscall))

// Another function type for the same address: the plug-in's functions have
// the declared C++ types only in their own ABI.
template <class To, class From>
To asAbi(From function)
{
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}

// A class returned by value arrives through a hidden pointer, which the
// callee constructs; the value is taken over here and the plug-in's copy
// destroyed.
template <class T>
struct Returned {
    alignas(T) unsigned char bytes[sizeof(T)];
    T* slot() { return reinterpret_cast<T*>(bytes); }
    T take()
    {
        T value(*slot());
        slot()->T::~T();
        return value;
    }
};

// A class passed by value lies in the argument area; the callee destroys it.
template <class T>
struct ByValue {
    alignas(4) unsigned char bytes[sizeof(T)];
};

// The Microsoft vtable slot of a virtual member. The headers declare the
// virtual functions in the real vtable order (held by the layout test), the
// destructor first; this compiler's vtable has two destructor entries where
// Microsoft's has one (the scalar deleting destructor), so every later
// member sits one slot lower there.
template <class Member>
std::size_t slotOf(Member member)
{
    struct {
        std::intptr_t pointer;
        std::intptr_t adjustment;
    } representation;
    static_assert(sizeof(member) == sizeof(representation), "pointer to member of the Itanium form");
    std::memcpy(&representation, &member, sizeof representation);
    return static_cast<std::size_t>(representation.pointer - 1) / sizeof(void*) - 1;
}

template <class Function, class Object>
Function slotFunction(Object* object, std::size_t slot)
{
    void* const* vtable = *reinterpret_cast<void* const* const*>(object);
    return reinterpret_cast<Function>(vtable[slot]);
}

void deleteThroughSlotZero(void* object)
{
    typedef void*(HOST_THISCALL * Deleting)(void*, unsigned);
    slotFunction<Deleting>(object, 0)(object, 1);
}
#endif

}  // namespace

PluginAbi currentPluginAbi()
{
    return current();
}

void setCurrentPluginAbi(PluginAbi abi)
{
    current() = abi;
}

#if defined(_WIN32) && defined(__i386__)

MStatus callEntryPoint(PluginAbi abi, PluginEntryPoint entry, const MObject& plugin)
{
    if (abi == PluginAbi::Native)
        return entry(plugin);
    typedef MStatus* (*Entry)(MStatus*, ByValue<MObject>);
    ByValue<MObject> argument;
    new (argument.bytes) MObject(plugin);
    Returned<MStatus> status;
    asAbi<Entry>(entry)(status.slot(), argument);
    return status.take();
}

MStatus callInitialize(PluginAbi abi, MInitializeFunction initialize)
{
    if (abi == PluginAbi::Native)
        return initialize();
    typedef MStatus* (*Initialize)(MStatus*);
    Returned<MStatus> status;
    asAbi<Initialize>(initialize)(status.slot());
    return status.take();
}

MSyntax callCreateSyntax(PluginAbi abi, MCreateSyntaxFunction createSyntax)
{
    if (abi == PluginAbi::Native)
        return createSyntax();
    typedef MSyntax* (*CreateSyntax)(MSyntax*);
    Returned<MSyntax> syntax;
    asAbi<CreateSyntax>(createSyntax)(syntax.slot());
    return syntax.take();
}

void callPostConstructor(PluginAbi abi, MPxNode& node)
{
    if (abi == PluginAbi::Native)
        return node.postConstructor();
    typedef void(HOST_THISCALL * Function)(MPxNode*);
    slotFunction<Function>(&node, slotOf(&MPxNode::postConstructor))(&node);
}

MStatus callCompute(PluginAbi abi, MPxNode& node, const MPlug& plug, MDataBlock& block)
{
    if (abi == PluginAbi::Native)
        return node.compute(plug, block);
    typedef MStatus*(HOST_THISCALL * Function)(MPxNode*, MStatus*, const MPlug*, MDataBlock*);
    Returned<MStatus> status;
    slotFunction<Function>(&node, slotOf(&MPxNode::compute))(&node, status.slot(), &plug, &block);
    return status.take();
}

MStatus callLegalConnection(PluginAbi abi, const MPxNode& node, bool connecting, const MPlug& plug, const MPlug& other,
                            bool asSource, bool& legal)
{
    if (abi == PluginAbi::Native)
        return connecting ? node.legalConnection(plug, other, asSource, legal)
                          : node.legalDisconnection(plug, other, asSource, legal);
    typedef MStatus*(HOST_THISCALL * Function)(const MPxNode*, MStatus*, const MPlug*, const MPlug*, bool, bool*);
    const std::size_t slot = connecting ? slotOf(&MPxNode::legalConnection) : slotOf(&MPxNode::legalDisconnection);
    Returned<MStatus> status;
    slotFunction<Function>(&node, slot)(&node, status.slot(), &plug, &other, asSource, &legal);
    return status.take();
}

MStatus callConnectionChanged(PluginAbi abi, MPxNode& node, bool made, const MPlug& plug, const MPlug& other,
                              bool asSource)
{
    if (abi == PluginAbi::Native)
        return made ? node.connectionMade(plug, other, asSource) : node.connectionBroken(plug, other, asSource);
    typedef MStatus*(HOST_THISCALL * Function)(MPxNode*, MStatus*, const MPlug*, const MPlug*, bool);
    const std::size_t slot = made ? slotOf(&MPxNode::connectionMade) : slotOf(&MPxNode::connectionBroken);
    Returned<MStatus> status;
    slotFunction<Function>(&node, slot)(&node, status.slot(), &plug, &other, asSource);
    return status.take();
}

void destroyNode(PluginAbi abi, MPxNode* node)
{
    if (abi == PluginAbi::Native)
        delete node;
    else if (node != nullptr)
        deleteThroughSlotZero(node);
}

MStatus callDoIt(PluginAbi abi, MPxCommand& command, const MArgList& args)
{
    if (abi == PluginAbi::Native)
        return command.doIt(args);
    typedef MStatus*(HOST_THISCALL * Function)(MPxCommand*, MStatus*, const MArgList*);
    Returned<MStatus> status;
    slotFunction<Function>(&command, slotOf(&MPxCommand::doIt))(&command, status.slot(), &args);
    return status.take();
}

void destroyCommand(PluginAbi abi, MPxCommand* command)
{
    if (abi == PluginAbi::Native)
        delete command;
    else if (command != nullptr)
        deleteThroughSlotZero(command);
}

#else

// Elsewhere every plug-in speaks the host's own ABI.
MStatus callEntryPoint(PluginAbi, PluginEntryPoint entry, const MObject& plugin)
{
    return entry(plugin);
}

MStatus callInitialize(PluginAbi, MInitializeFunction initialize)
{
    return initialize();
}

MSyntax callCreateSyntax(PluginAbi, MCreateSyntaxFunction createSyntax)
{
    return createSyntax();
}

void callPostConstructor(PluginAbi, MPxNode& node)
{
    node.postConstructor();
}

MStatus callCompute(PluginAbi, MPxNode& node, const MPlug& plug, MDataBlock& block)
{
    return node.compute(plug, block);
}

MStatus callLegalConnection(PluginAbi, const MPxNode& node, bool connecting, const MPlug& plug, const MPlug& other,
                            bool asSource, bool& legal)
{
    return connecting ? node.legalConnection(plug, other, asSource, legal)
                      : node.legalDisconnection(plug, other, asSource, legal);
}

MStatus callConnectionChanged(PluginAbi, MPxNode& node, bool made, const MPlug& plug, const MPlug& other, bool asSource)
{
    return made ? node.connectionMade(plug, other, asSource) : node.connectionBroken(plug, other, asSource);
}

void destroyNode(PluginAbi, MPxNode* node)
{
    delete node;
}

MStatus callDoIt(PluginAbi, MPxCommand& command, const MArgList& args)
{
    return command.doIt(args);
}

void destroyCommand(PluginAbi, MPxCommand* command)
{
    delete command;
}

#endif

}  // namespace host
