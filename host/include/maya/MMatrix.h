// A 4x4 matrix of doubles. Points are row vectors multiplied on the left
// (p * M), so the translation sits in the last row.
#pragma once

#include <maya/MTypes.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

class MAPI_OPENMAYA MMatrix {
public:
    // The identity.
    MMatrix();
    MMatrix(const double m[4][4]);

    double operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
    double& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }

    MMatrix operator*(const MMatrix& right) const;
    MMatrix& operator*=(const MMatrix& right);
    bool operator==(const MMatrix& other) const;
    bool operator!=(const MMatrix& other) const { return !(*this == other); }

    // The inverse; the identity for a singular matrix (as the host does not
    // report it, callers that care test det4x4() first).
    MMatrix inverse() const;
    MMatrix transpose() const;
    double det4x4() const;
    bool isEquivalent(const MMatrix& other, double tolerance = 1e-10) const;

    double matrix[4][4];

    static const MMatrix identity;
};

// Row vector times matrix: w takes part, translation applies when w = 1.
MPoint operator*(const MPoint& point, const MMatrix& matrix);
// Directions ignore the translation row.
MVector operator*(const MVector& vector, const MMatrix& matrix);
