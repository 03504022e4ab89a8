// Inverse of an n x n matrix by LU decomposition with partial pivoting, with the small matrix
// descriptor and allocation list it works with.
//
// Routines named Math_* and SysChk_* return 1 on failure and 0 on success; InverseMatrix and
// InverseMtx44 return 1 on success and 0 when the matrix cannot be inverted (the output is
// then left as it was).
#pragma once

#include <memory>
#include <vector>

#include "geometry/math/mtx.h"

enum QuillMatrixType {
    QUILL_FULL_MATRIX = 0,
    // Banded: row i holds columns i - bandwidth .. i + bandwidth at places 0 .. 2 bandwidth.
    QUILL_BAND_MATRIX = 3,
};

// A matrix of the inverse routines. The row pointers and values belong to whoever allocated
// them (normally an allocation list).
struct quillrmatrix {
    long long lastRow = -1;  // rows - 1; -1 while empty
    long long lastCol = -1;  // columns - 1; -1 while empty
    double** rows = nullptr;
    QuillMatrixType type = QUILL_FULL_MATRIX;
    long long bandwidth = 0;
    // Row exchanges of an LU decomposition: row i of the factors is row order[i] of the
    // matrix. Empty when there were none to record.
    std::vector<long long> order;
};

// Everything allocated for one computation, freed at once by Too_EndSta.
struct quillstack {
    std::vector<std::unique_ptr<double[]>> values;
    std::vector<std::unique_ptr<double*[]>> rowArrays;
};

void Too_IniSta(quillstack* st);
void Too_EndSta(quillstack* st);
// n + 1 doubles; null when memory runs out.
double* Mem_AllDouArr(long long n, quillstack* st);
// r + 1 rows of c + 1 doubles in one block, with their row pointers; null when memory runs out.
double** Mem_AllDouArr2(long long r, long long c, quillstack* st);

void Math_IniDouMat(quillrmatrix* m);
void Math_MakDouMat(quillrmatrix* m, long long lastRow, long long lastCol, double** rows, QuillMatrixType type,
                    long long bandwidth);
void Math_SetDouMat(quillrmatrix* m, long long lastRow, long long lastCol, QuillMatrixType type, long long bandwidth);
// Allocates the rows through st and fills the descriptor; 1 when memory runs out.
int Math_MakMemDouMat(quillrmatrix* m, long long lastRow, long long lastCol, QuillMatrixType type, long long bandwidth,
                      quillstack* st);
void Math_GetDouMat(const quillrmatrix* m, long long* lastRow, long long* lastCol, double*** rows,
                    QuillMatrixType* type, long long* bandwidth);
void Math_DouMatInd(const quillrmatrix* m, long long* lastRow, long long* lastCol);
double** Math_GetDouMatPoint(const quillrmatrix* m);
// 1 when the descriptor holds no matrix.
int Math_IsIniDouMat(const quillrmatrix* m);
// Allocates m when empty; otherwise 1 when it is smaller than asked or of another storage type,
// else sets its dimensions.
int SysChk_DouMatMem(quillrmatrix* m, long long lastRow, long long lastCol, QuillMatrixType type, long long bandwidth,
                     quillstack* st);

// 1 when op (1 add, 2 subtract, 3 multiply, 4 divide) on a and b would leave the range of
// normal doubles (a division by 0 included), else 0.
int SysChk_FloExp(short op, double a, double b);

// In-place LU decomposition of a square full matrix with partial pivoting; 1 when a pivot is
// below 1e-9 in magnitude (the matrix is singular or nearly so) or the matrix is not square.
int Math_LUDecSquMat(quillrmatrix* a);
// Solves lu x = b with the factors of Math_LUDecSquMat; 1 on failure.
int Math_ForEliBacSubDou(const quillrmatrix* lu, const double* b, double* x);
// inv = the inverse of a (decomposed in place first unless `decomposed`); inv is allocated
// through st when empty. A banded matrix is inverted through a full copy.
int Math_InvDouMat(quillrmatrix* a, short decomposed, quillrmatrix* inv, quillstack* st);

// a and inv are n row pointers; a is not changed.
int InverseMatrix(double** a, int n, double** inv);
// dst = the inverse of src; dst may be src.
int InverseMtx44(MTX* dst, const MTX* src);
