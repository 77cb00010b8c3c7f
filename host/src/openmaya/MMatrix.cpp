/*
 * Implements 4x4 matrix arithmetic on doubles for row vectors: points and vectors stand on the
 * left, so in a * b the transform a applies first, and translation sits in the last row. The
 * default constructor yields the identity, which inverse() uses as its starting value. Products,
 * transposes and inverses are built in a separate matrix, so their operands stay readable
 * throughout.
 */
#include <maya/MMatrix.h>

#include <math.h>
#include <string.h>

namespace {

void swapValues(double& a, double& b)
{
    const double kept = a;
    a = b;
    b = kept;
}

}  // namespace

const MMatrix MMatrix::identity;

MMatrix::MMatrix()
{
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            matrix[r][c] = r == c ? 1.0 : 0.0;
        }
    }
}

MMatrix::MMatrix(const double m[4][4])
{
    // An array parameter is really a pointer, so the size has to come from the member; sizeof(m)
    // would be the size of that pointer.
    memcpy(matrix, m, sizeof(matrix));
}

MMatrix MMatrix::operator*(const MMatrix& right) const
{
    MMatrix product;
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (unsigned int k = 0; k < 4; ++k) {
                // Entry [r][c] is row r of this matrix times column c of right.
                sum += matrix[r][k] * right.matrix[k][c];
            }
            product.matrix[r][c] = sum;
        }
    }
    return product;
}

// The product is complete before it is assigned, so multiplying a matrix by itself works.
MMatrix& MMatrix::operator*=(const MMatrix& right)
{
    *this = *this * right;
    return *this;
}

bool MMatrix::operator==(const MMatrix& other) const
{
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            if (matrix[r][c] != other.matrix[r][c]) {
                return false;
            }
        }
    }
    return true;
}

bool MMatrix::isEquivalent(const MMatrix& other, double tolerance) const
{
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            // The tolerance is absolute and applies to each entry separately; a difference exactly
            // equal to it still passes.
            if (fabs(matrix[r][c] - other.matrix[r][c]) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

MMatrix MMatrix::transpose() const
{
    MMatrix result;
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c) {
            result.matrix[r][c] = matrix[c][r];
        }
    }
    return result;
}

double MMatrix::det4x4() const
{
    // Expansion by 2x2 minors of the first two and last two rows.
    const double(&m)[4][4] = matrix;
    // s0 to s5 are the minors of rows 0 and 1 for the column pairs 01, 02, 03, 12, 13 and 23; c0
    // to c5 are those of rows 2 and 3 in the same order.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // Each s meets the c of the two columns it leaves out, with the Laplace signs. For a diagonal
    // of 2, 3, 4 and 5 only s0 = 6 and c5 = 20 count, giving 120.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

MMatrix MMatrix::inverse() const
{
    // Gauss-Jordan elimination with partial pivoting.
    double a[4][4];
    memcpy(a, matrix, sizeof(a));
    // Starts as the identity. Each row operation on a is repeated here, so once a has become the
    // identity this holds the inverse.
    MMatrix result;
    for (unsigned int col = 0; col < 4; ++col) {
        unsigned int pivot = col;
        // Choosing the largest entry limits rounding error, and lets a zero on the diagonal be
        // replaced from a lower row.
        for (unsigned int r = col + 1; r < 4; ++r) {
            if (fabs(a[r][col]) > fabs(a[pivot][col])) {
                pivot = r;
            }
        }
        // If even the largest candidate is zero the matrix is singular, and the identity is
        // returned in place of an inverse.
        if (a[pivot][col] == 0.0) {
            return MMatrix();
        }
        if (pivot != col) {
            for (unsigned int c = 0; c < 4; ++c) {
                swapValues(a[pivot][c], a[col][c]);
                swapValues(result.matrix[pivot][c], result.matrix[col][c]);
            }
        }
        // Read once before the loop, which turns a[col][col] into 1.
        const double scale = 1.0 / a[col][col];
        for (unsigned int c = 0; c < 4; ++c) {
            a[col][c] *= scale;
            result.matrix[col][c] *= scale;
        }
        for (unsigned int r = 0; r < 4; ++r) {
            if (r == col) {
                continue;
            }
            // Saved first, because the loop below clears a[r][col] and would otherwise change the
            // factor midway.
            const double factor = a[r][col];
            if (factor == 0.0) {
                continue;
            }
            for (unsigned int c = 0; c < 4; ++c) {
                a[r][c] -= factor * a[col][c];
                result.matrix[r][c] -= factor * result.matrix[col][c];
            }
        }
    }
    return result;
}

MPoint operator*(const MPoint& p, const MMatrix& m)
{
    const double(&a)[4][4] = m.matrix;
    // With w = 1 the last row is added in full: x = 1 under a pure translation of 5 becomes 6. The
    // resulting w is passed on, not divided out.
    return MPoint(p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + p.w * a[3][0],
                  p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + p.w * a[3][1],
                  p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + p.w * a[3][2],
                  p.x * a[0][3] + p.y * a[1][3] + p.z * a[2][3] + p.w * a[3][3]);
}

MVector operator*(const MVector& v, const MMatrix& m)
{
    const double(&a)[4][4] = m.matrix;
    // The last row is left out, so a vector is rotated and scaled but not translated.
    return MVector(v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0], v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1],
                   v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2]);
}
