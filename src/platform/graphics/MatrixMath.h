#pragma once

#include "platform/graphics/GraphicsTypes.h"

#include <string>

// Our own helpers in place of the device's utility library: matrices in the
// row-vector convention of the device interface, and error texts.
namespace platform::gfx {

Matrix MatrixIdentity();
// a * b: transforming by the result is transforming by a, then by b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
// Rotation by angle radians about the axis (normalised first); positive angles
// turn x towards y about z.
Matrix MatrixRotationAxis(const Vector3& axis, float angle);
// Reflection in the plane a x + b y + c z + d = 0 (normalised first).
Matrix MatrixReflect(float a, float b, float c, float d);
// Inverse of a general matrix; false (and the identity) when it is singular.
bool MatrixInverse(const Matrix& m, Matrix* inverse);

// The point (x, y, z, 1) transformed; the result is not divided by w.
void TransformPoint(const Matrix& m, float x, float y, float z, float out[4]);

// A readable description of a device result.
std::string GetErrorString(Result result);

} // namespace platform::gfx
