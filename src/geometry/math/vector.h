// 3-vector routines over plain double[3] arrays, and axis-aligned bounding boxes.
// An output array may be the same as an input unless said otherwise.
#pragma once

// Normalises v in place and returns its length. A vector shorter than the single-precision
// 1e-20 is scaled by 1e20 instead (so a zero vector stays zero) and the floor is returned.
double UnitV(double* v);
double UnitVD(double* v);

// out = a x b, normalised like UnitV; returns the length of a x b, floored like UnitV.
// out may be the same array as a or b.
double CrossV(const double* a, const double* b, double* out);
double CrossVD(const double* a, const double* b, double* out);
// out = a x b, not normalised.
void XrossV(const double* a, const double* b, double* out);

void NegV(const double* v, double* out);                   // out = -v (sign bits flipped)
void AddV(const double* a, const double* b, double* out);  // out = a + b
void AddV2(const double* a, double* b);                    // b += a
void SubV(const double* a, const double* b, double* out);  // out = a - b
void ScaleV(const double* v, double* out, double s);       // out = s v
void MultiV(double* v, double s);                          // v *= s
void SetV(const double* src, double* dst);                 // dst = src
void ZeroV(double* v);
double DotV(const double* a, const double* b);
double LenV(const double* v);
double DisV(const double* a, const double* b);
// out = s a + t b
void AddRatioV(const double* a, const double* b, double* out, double s, double t);

// Area of the quadrilateral a-b-c-d (half the length of the cross product of its diagonals).
double Area4V(const double* a, const double* b, const double* c, const double* d);
// Angle between a and b in radians, 0..pi.
double AngleV(const double* a, const double* b);
// Angle at q between the directions to p and to r, in radians.
double AngleBy3PointsV(const double* p, const double* q, const double* r);

// out = the foot of point p on the line through q and r.
void ProjectToLineV(const double* p, const double* q, const double* r, double* out);
// Moves point p onto the plane through q with normal n (n should have unit length).
void ProjectToPlaneV(double* p, const double* q, const double* n);
// 1 when p lies in the triangle a, b, c (or within 1e-6 of a vertex), else 0.
int IsTriangleContainPointV(const double* p, const double* a, const double* b, const double* c);
// out = p projected onto the plane of a, b, c; returns IsTriangleContainPointV of out.
int ProjectToTriangleV(const double* p, const double* a, const double* b, const double* c, double* out);

// Makes d1, d2 an orthonormal pair: d1 keeps its direction, d2 is turned into the plane of
// d1 and d2 at right angles to d1. Zero vectors become the x and y axes; a d2 parallel to d1
// is moved off it first.
void GetAProperLocalCoordSystem(double* d1, double* d2);

// Bounding boxes: a pair of corners (min, max).
void BoundBox_Init(double* min, double* max);
bool BoundBox_IsVoid(const double* min, const double* max);
void BoundBox_AddPoint(double* min, double* max, const double* p);
double BoundBox_DiagonalLength(const double* min, const double* max);
