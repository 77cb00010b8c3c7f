// Included first by every source of the plug-in that sees a host header,
// before any host header. Older SDK headers name these classes only in
// friend declarations, which introduce no name for current compilers; the
// headers that use them afterwards would not compile without these lines.
#pragma once

class MArrayDataHandle;
class MFnNurbsSurface;
