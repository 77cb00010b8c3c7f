#include <maya/MArgDatabase.h>

// All the reading is MArgParser's; only the destructor is out of line.
MArgDatabase::~MArgDatabase() = default;
