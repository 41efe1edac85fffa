/*
 * Builds and applies 4x4 matrices in the row-vector convention, where a point is transformed as p
 * * M, and turns device results into readable text. The builders start from the identity or a zero
 * matrix and fill in only the elements they change. MatrixMultiply chains those matrices, and
 * MatrixInverse and TransformPoint read them back.
 */
#include "platform/graphics/MatrixMath.h"

#include <cmath>
#include <utility>

namespace platform::gfx {

bool operator==(const Matrix& a, const Matrix& b)
{
    // Floats are compared exactly, so +0 and -0 count as equal, and a matrix holding a NaN is
    // never equal even to itself.
    for (int i = 0; i < 16; ++i) {
        if (a.Data()[i] != b.Data()[i]) {
            return false;
        }
    }
    return true;
}

Matrix MatrixIdentity()
{
    return Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Row i of a times column j of b, so p * r equals (p * a) * b; a translation by
                // (1, 0, 0) followed by a scaling by 2 sends the origin to (2, 0, 0).
                sum += a.At(i, k) * b.At(k, j);
            }
            r.At(i, j) = sum;
        }
    }
    return r;
}

Matrix MatrixTranslation(float x, float y, float z)
{
    Matrix m = MatrixIdentity();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

Matrix MatrixScaling(float x, float y, float z)
{
    Matrix m = MatrixIdentity();
    m._11 = x;
    m._22 = y;
    m._33 = z;
    return m;
}

Matrix MatrixRotationAxis(const Vector3& axis, float angle)
{
    float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A zero axis has no direction, so the rotation falls back to the identity instead of dividing
    // by zero.
    if (length == 0.0f) {
        return MatrixIdentity();
    }
    float x = axis.x / length, y = axis.y / length, z = axis.z / length;
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    Matrix m = MatrixIdentity();
    m._11 = t * x * x + c;
    // For the z axis and a quarter turn, c = 0 and s = 1, so _12 = 1 and _21 = -1: x turns into y.
    m._12 = t * x * y + s * z;
    m._13 = t * x * z - s * y;
    m._21 = t * x * y - s * z;
    m._22 = t * y * y + c;
    m._23 = t * y * z + s * x;
    m._31 = t * x * z + s * y;
    m._32 = t * y * z - s * x;
    m._33 = t * z * z + c;
    return m;
}

Matrix MatrixReflect(float a, float b, float c, float d)
{
    float length = std::sqrt(a * a + b * b + c * c);
    if (length == 0.0f) {
        return MatrixIdentity();
    }
    a /= length;
    b /= length;
    c /= length;
    // d is scaled with the normal so the plane stays the same; for (0, 1, 0, -2) the result has
    // _22 = -1 and _42 = 4, sending y to 4 - y, the mirror about y = 2.
    d /= length;
    Matrix m{};
    m._11 = 1 - 2 * a * a;
    m._12 = -2 * b * a;
    m._13 = -2 * c * a;
    m._21 = -2 * a * b;
    m._22 = 1 - 2 * b * b;
    m._23 = -2 * c * b;
    m._31 = -2 * a * c;
    m._32 = -2 * b * c;
    m._33 = 1 - 2 * c * c;
    m._41 = -2 * a * d;
    m._42 = -2 * b * d;
    m._43 = -2 * c * d;
    m._44 = 1;
    return m;
}

bool MatrixInverse(const Matrix& m, Matrix* inverse)
{
    // Gauss-Jordan elimination with partial pivoting on [m | I].
    double a[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m.At(i, j);
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) {
                pivot = row;
            }
        }
        // The singular test is absolute, so a scaling by 1e-13 on every axis is reported singular
        // too.
        if (std::fabs(a[pivot][col]) < 1e-12) {
            *inverse = MatrixIdentity();
            return false;
        }
        // Using the largest entry of the column as the pivot keeps the scale factor small and
        // limits rounding.
        if (pivot != col) {
            for (int j = 0; j < 8; ++j) {
                std::swap(a[pivot][j], a[col][j]);
            }
        }
        double scale = 1.0 / a[col][col];
        for (int j = 0; j < 8; ++j) {
            a[col][j] *= scale;
        }
        for (int row = 0; row < 4; ++row) {
            if (row != col && a[row][col] != 0.0) {
                double factor = a[row][col];
                for (int j = 0; j < 8; ++j) {
                    a[row][j] -= factor * a[col][j];
                }
            }
        }
    }
    // The right half of the augmented matrix now holds the inverse, narrowed back from double to
    // float.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            inverse->At(i, j) = static_cast<float>(a[i][j + 4]);
        }
    }
    return true;
}

void TransformPoint(const Matrix& m, float x, float y, float z, float out[4])
{
    for (int j = 0; j < 4; ++j) {
        // The input w is taken as 1, so row 3 adds the translation; out[3] keeps w undivided.
        out[j] = x * m.At(0, j) + y * m.At(1, j) + z * m.At(2, j) + m.At(3, j);
    }
}

std::string GetErrorString(Result result)
{
    switch (result) {
    case Result::Ok:
        return "No error occurred.";
    case Result::DeviceLost:
        return "The device is lost and cannot be restored at the current time.";
    case Result::DeviceNotReset:
        return "The device is lost but can be reset and restored.";
    case Result::InvalidCall:
        return "Invalid call: a parameter is wrong or the device is not ready for it.";
    case Result::OutOfVideoMemory:
        return "Out of video memory.";
    case Result::DriverInternalError:
        return "Driver internal error.";
    case Result::NotAvailable:
        return "The requested graphics features are not available.";
    }
    // Reached only for a value outside the enumerators, since each enumerator returns above.
    return "Unknown error.";
}

} // namespace platform::gfx
