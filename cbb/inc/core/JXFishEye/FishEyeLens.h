#pragma once

// A direction in the camera's frame: x to the right of the picture, y down the picture, z along the lens
// axis (out of the lens).
struct FishEyeVec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    FishEyeVec3 operator+(const FishEyeVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    FishEyeVec3 operator-(const FishEyeVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    FishEyeVec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const FishEyeVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    FishEyeVec3 Cross(const FishEyeVec3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double Length() const;
    FishEyeVec3 Normalized() const;
};

// The equidistant fisheye model: a ray at angle theta from the lens axis lands theta * focal pixels from
// the centre of the picture's image circle, in the ray's own azimuth. The image circle of the given
// radius holds the whole field of view (180 degrees unless told otherwise).
class FishEyeLens
{
public:
    FishEyeLens() = default;
    FishEyeLens(double centerX, double centerY, double radius, double fovDegrees = 180.0);
    // The circle inscribed in a picture of this size, centred.
    static FishEyeLens ForPicture(int width, int height);

    double CenterX() const { return m_cx; }
    double CenterY() const { return m_cy; }
    double Radius() const { return m_radius; }
    // Pixels per radian of angle from the axis.
    double Focal() const { return m_focal; }
    // Largest angle from the axis that the circle holds (radians).
    double MaxTheta() const { return m_maxTheta; }

    // Picture point (pixel centres at .5) of a direction; false beyond the field of view.
    bool Project(const FishEyeVec3& direction, double* px, double* py) const;
    // The same, with directions beyond the field of view pulled onto the circle's edge.
    void ProjectClamped(const FishEyeVec3& direction, double* px, double* py) const;
    // Unit direction of a picture point; false outside the image circle.
    bool Unproject(double px, double py, FishEyeVec3* direction) const;

private:
    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_radius = 0.0;
    double m_focal = 0.0;
    double m_maxTheta = 0.0;
};
