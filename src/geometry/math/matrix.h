// A 4x4 matrix stack in the style of a graphics library: callers create and delete their
// matrices, make one of them the process-wide current matrix, compose elementary operations
// into it and transform points and directions with it.
//
// Every operation that reads or changes the current matrix does nothing when no matrix is
// current. The state is process-wide and serves one thread.
#pragma once

#include "geometry/math/mtx.h"

// MTXOp codes: one operation bit and one axis bit.
enum MtxOpBits {
    MTX_ROTATE = 1,     // by value degrees, right-handed
    MTX_TRANSLATE = 2,  // by value
    MTX_SCALE = 4,      // by value
    MTX_MIRROR = 8,     // value ignored
    MTX_X = 16,
    MTX_Y = 32,
    MTX_Z = 64,
};

// A new identity matrix. No matrix is current afterwards; null when memory runs out.
MTX* NewMTX();
void DeleteMTX(MTX* m);
// Makes m current; changing the current matrix empties the save stack.
void MTXMakeCurrent(MTX* m);
MTX* CurrentMTX();
void MTXReset();

// current = current times the elementary matrix of op.
void MTXOp(int op, double value);
void MTXTranslate(double x, double y, double z);
// current = current times the quaternion rotation matrix of axis and angle (degrees); with
// row vectors that turns points by minus the angle.
void MTXRotateVector(double angle, const double* axis);
// current = current times a right-handed rotation by angle degrees about the line through
// point along axis (which need not have unit length).
void MTXTRT(const double* point, const double* axis, double angle);

// p = (p, 1) times current, first three components.
void MTXTransform(double* p);
// v = unit(v) times the upper-left 3x3 of current.
void MTXTransform2(double* v);
// v = v times the upper-left 3x3 of current.
void MTXTransformGlobalTransl2Local(double* v);

void PushMTX();
void PopMTX();
