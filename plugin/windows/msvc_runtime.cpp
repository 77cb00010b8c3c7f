// What objects of the Microsoft C++ ABI expect from a C++ runtime, for a
// DLL that has none of Microsoft's: the plug-in's host-facing code is
// compiled without exceptions and RTTI, so only allocation, the handler of
// a pure virtual call and the floating-point marker are asked for. The C
// runtime under them is msvcrt.dll, as for everything mingw links; no
// Microsoft headers exist here, so its three functions are declared as it
// exports them.
typedef __SIZE_TYPE__ size_t;

extern "C" {
void* __cdecl malloc(size_t size);
void __cdecl free(void* block);
void __cdecl abort(void);
}

// The compiler assumes a plain new never returns null (it would throw
// std::bad_alloc, which does not exist here): out of memory ends the
// process rather than let a null object be used. The plug-in's own
// allocations that may fail go through the cache library's C interface.
void* operator new(size_t size)
{
    void* block = malloc(size != 0 ? size : 1);
    if (block == 0) {
        abort();
    }
    return block;
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    free(block);
}

void operator delete(void* block, size_t) noexcept
{
    free(block);
}

void operator delete[](void* block) noexcept
{
    free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    free(block);
}

extern "C" {

// A pure virtual function called (an object used while it is being built
// or destroyed): a fault of the program, which must not go on.
int __cdecl _purecall(void)
{
    abort();
    return 0;
}

// Referenced by every object that uses floating point; its presence is all
// that matters.
int _fltused = 0;

}  // extern "C"
