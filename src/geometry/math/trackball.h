// Quaternions for rotations (x, y, z, w with w the scalar part) and the small vector helpers
// they use. Rotation matrices are 4 x 4 doubles, row-major, for column vectors.
#pragma once

void vzero(double* v);
void vset(double* v, double x, double y, double z);
void vsub(const double* a, const double* b, double* out);
void vcopy(const double* src, double* dst);
void vcross(const double* a, const double* b, double* out);  // out may alias a or b
double vlength(const double* v);
void vscale(double* v, double s);
void vnormal(double* v);  // a zero vector stays zero
double vdot(const double* a, const double* b);
void vadd(const double* a, const double* b, double* out);

// q = rotation by angle (radians) about axis; axis is normalised in place.
void axis_to_quat(double* axis, double* q, double angle);
// Rotation that drags the screen point (x1, y1) to (x2, y2) over a virtual ball.
void trackball(double* q, double x1, double y1, double x2, double y2);
// q /= |q|; returns |q| (a zero quaternion is left as it is).
double normalize_quat(double* q);
// out = q1 composed with q2; every 98th call also normalises the result.
void add_quats(const double* q1, const double* q2, double* out);
void build_rotmatrix(double* m, const double* q);
// Axis and angle (degrees) of q, which is normalised in place.
void quat_to_axis(double* q, double* axis, double* angleDegrees);
void rotmatrix_to_quat(double* q, const double* m);
void inverse_quat(double* dst, const double* src);
