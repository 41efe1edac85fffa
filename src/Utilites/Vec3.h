#pragma once

// A 3-vector of the model and particle code.
struct Vec3 {
    float x;
    float y;
    float z;

    Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    float Dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }

    // Turns the vector in place about one coordinate axis; angles in radians,
    // counter-clockwise when looking against the axis.
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);

    // v turned by the angle about the axis (normalised first), right-handed
    // for every direction of the axis. A zero axis names no turn: v stays.
    static Vec3 RotateAboutAxis(const Vec3& v, const Vec3& axis, float angle);
};
