/*
 * Builds transform matrices for row vectors and chains them up the parent links. localMatrix pulls
 * nine attribute values through the graph and hands them to composeTransform; inclusiveMatrix
 * multiplies such matrices from the node to the root, and exclusiveMatrix starts the same walk at
 * the parent.
 */
#include "transform_math.h"

#include <cmath>

#include "builtin_types.h"
#include "depend_graph.h"

namespace host {

MMatrix composeTransform(const double translate[3], const double rotate[3], const double scale[3])
{
    MMatrix scaling;
    scaling.matrix[0][0] = scale[0];
    scaling.matrix[1][1] = scale[1];
    scaling.matrix[2][2] = scale[2];

    const double cx = std::cos(rotate[0]);
    const double sx = std::sin(rotate[0]);
    const double cy = std::cos(rotate[1]);
    const double sy = std::sin(rotate[1]);
    const double cz = std::cos(rotate[2]);
    const double sz = std::sin(rotate[2]);
    MMatrix aboutX;
    // The sine signs suit row vectors: a quarter turn about X takes (0, 1, 0) to (0, 0, 1).
    aboutX.matrix[1][1] = cx;
    aboutX.matrix[1][2] = sx;
    aboutX.matrix[2][1] = -sx;
    aboutX.matrix[2][2] = cx;
    MMatrix aboutY;
    aboutY.matrix[0][0] = cy;
    aboutY.matrix[0][2] = -sy;
    aboutY.matrix[2][0] = sy;
    aboutY.matrix[2][2] = cy;
    MMatrix aboutZ;
    aboutZ.matrix[0][0] = cz;
    aboutZ.matrix[0][1] = sz;
    aboutZ.matrix[1][0] = -sz;
    aboutZ.matrix[1][1] = cz;

    MMatrix translation;
    translation.matrix[3][0] = translate[0];
    translation.matrix[3][1] = translate[1];
    translation.matrix[3][2] = translate[2];
    // The leftmost factor acts first: with scale 2 and translate 5 in X, a point at 1 goes to 2
    // and then to 7.
    return scaling * aboutX * aboutY * aboutZ * translation;
}

MMatrix localMatrix(DependNode& node)
{
    if (!isTransform(node)) {
        return MMatrix();
    }
    double values[3][3];
    const int compounds[3] = {transform_attr::translate, transform_attr::rotate, transform_attr::scale};
    for (int c = 0; c < 3; ++c) {
        for (int axis = 0; axis < 3; ++axis) {
            // Relies on the X, Y and Z children following their compound directly in the index
            // order.
            const int attribute = compounds[c] + 1 + axis;
            // A failed pull leaves the value held before, which is what the
            // host shows too.
            evaluate(node, attribute);
            values[c][axis] = node.number(attribute);
        }
    }
    return composeTransform(values[0], values[1], values[2]);
}

MMatrix inclusiveMatrix(DependNode& node)
{
    MMatrix matrix = localMatrix(node);
    for (DependNode* parent = node.parent; parent != nullptr; parent = parent->parent) {
        // Parents go on the right, as they act after the child's own matrix.
        matrix *= localMatrix(*parent);
    }
    return matrix;
}

MMatrix exclusiveMatrix(DependNode& node)
{
    return node.parent != nullptr ? inclusiveMatrix(*node.parent) : MMatrix();
}

}  // namespace host
