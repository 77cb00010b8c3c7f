// What the generated Microsoft-ABI entry points of a host library share.
// They are compiled without the C++ library (the API headers need none), so
// placement new is declared here.
#pragma once

inline void* operator new(decltype(sizeof(0)), void* where) noexcept
{
    return where;
}

namespace mcb {

// Lets a declarator take any type as llvm-undname spells it, function
// pointers and pointers to arrays included.
template <class T>
using id = T;

// A class passed by value, as it lies in the argument area.
template <unsigned N>
struct Raw {
    alignas(4) unsigned char bytes[N];
};

// The callee destroys a class argument passed by value.
template <class T>
struct Dropper {
    T* object;
    ~Dropper() { object->T::~T(); }
};

// A static data member under its Microsoft name: its own object, made by
// the library's constructor when the library is loaded.
template <class T>
struct Construct {
    explicit Construct(unsigned char* storage) { new (storage) T(); }
};

}  // namespace mcb

using mcb::Construct;
using mcb::Dropper;
using mcb::id;
using mcb::Raw;

#include <maya/MPxCommand.h>

namespace mcb {

// MPxCommand is abstract; the plug-in's own constructor replaces the vtable
// this puts in place.
struct ConcreteCommand : MPxCommand {
    MStatus doIt(const MArgList&) override { return MS::kFailure; }
};

}  // namespace mcb
