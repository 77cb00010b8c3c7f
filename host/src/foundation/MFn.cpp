#include <maya/MFn.h>

#if MAYA_API_VERSION >= 650
MFn::MFn() : reserved_(0) {}

MFn& MFn::operator=(const MFn&)
{
    return *this;
}
#endif
