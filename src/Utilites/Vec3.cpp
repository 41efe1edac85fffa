#include "Utilites/Vec3.h"

#include "Utilites/Math.h"

void Vec3::RotateX(float angle)
{
    const float c = Math::cos(angle), s = Math::sin(angle);
    const float y0 = y, z0 = z;
    y = c * y0 - s * z0;
    z = s * y0 + c * z0;
}

void Vec3::RotateY(float angle)
{
    const float c = Math::cos(angle), s = Math::sin(angle);
    const float x0 = x, z0 = z;
    x = c * x0 + s * z0;
    z = c * z0 - s * x0;
}

void Vec3::RotateZ(float angle)
{
    const float c = Math::cos(angle), s = Math::sin(angle);
    const float x0 = x, y0 = y;
    x = c * x0 - s * y0;
    y = s * x0 + c * y0;
}

// The vector is expressed in a frame whose third axis is the rotation axis,
// turned there about z and brought back; an axis along x is turned directly.
Vec3 Vec3::RotateAboutAxis(const Vec3& v, const Vec3& axis, float angle)
{
    const float length = Math::sqrt(axis.Dot(axis));
    if (length <= 0.0f) {
        return v;
    }
    const float ax = axis.x / length, ay = axis.y / length, az = axis.z / length;
    const float h = Math::sqrt(ay * ay + az * az);
    if (h < 0.001f) {
        Vec3 turned = v;
        turned.RotateX(ax < 0.0f ? -angle : angle);
        return turned;
    }
    const float u = ay / h, w = az / h;
    const float along = u * v.y + w * v.z;
    Vec3 local(h * v.x - ax * along, w * v.y - u * v.z, ax * v.x + h * along);
    local.RotateZ(angle);
    const float s = h * local.z - ax * local.x;
    return Vec3(h * local.x + ax * local.z, u * s + w * local.y, w * s - u * local.y);
}
