/*
 * Inverts square matrices by LU decomposition with partial pivoting, then one solve per column of
 * the identity. A quillstack owns every block handed out by Mem_AllDouArr and Mem_AllDouArr2 until
 * Too_EndSta frees them together; a quillrmatrix only points into those blocks. Math_LUDecSquMat
 * factors a full matrix in place and records its row exchanges in order, Math_ForEliBacSubDou
 * solves with those factors, and Math_InvDouMat calls it once per column. InverseMatrix runs the
 * whole sequence on a private copy with its own allocation list.
 */
#include "geometry/math/inverse.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr double kPivotTolerance = 1e-9;
constexpr double kLogMax = 709.782712893384;      // ln of the largest double
constexpr double kLogMinNeg = 708.3964185322641;  // -ln of the smallest normal double

// Element (i, j) of a matrix of either storage; 0 outside a band.
double At(const quillrmatrix* m, long long i, long long j) {
    if (m->type != QUILL_BAND_MATRIX) return m->rows[i][j];
    // Band place of column j. With bandwidth 1, (i = 2, j = 3) gives k = 2, the last of places
    // 0..2; j = 5 gives k = 4, outside the band, so 0.
    const long long k = j - i + m->bandwidth;
    return k >= 0 && k <= 2 * m->bandwidth ? m->rows[i][k] : 0.0;
}

// Takes ln|a| + ln|b| or ln|a| - ln|b|, so a product or quotient is judged without being formed;
// results below the smallest normal double count as out of range too.
bool LogOutOfRange(double logValue) { return logValue >= kLogMax || logValue <= -kLogMinNeg; }

}  // namespace

void Too_IniSta(quillstack* st) {
    st->values.clear();
    st->rowArrays.clear();
}

// Clearing destroys the unique_ptrs and so frees every block; pointers handed out earlier dangle
// afterwards.
void Too_EndSta(quillstack* st) { Too_IniSta(st); }

double* Mem_AllDouArr(long long n, quillstack* st) {
    if (n < 0) return nullptr;
    // The trailing () zero-fills the block. Moving the unique_ptr into st does not move the block,
    // so p stays valid until Too_EndSta.
    std::unique_ptr<double[]> block(new (std::nothrow) double[static_cast<size_t>(n) + 1]());
    if (!block) return nullptr;
    double* p = block.get();
    st->values.push_back(std::move(block));
    return p;
}

double** Mem_AllDouArr2(long long r, long long c, quillstack* st) {
    if (r < 0 || c < 0) return nullptr;
    const size_t nr = static_cast<size_t>(r) + 1, nc = static_cast<size_t>(c) + 1;
    std::unique_ptr<double*[]> rows(new (std::nothrow) double*[nr]);
    // One block of nr * nc values, asked for by its last index. r = 2, c = 3 gives 3 rows of 4,
    // with row i at i * 4. On failure the row array, not yet in st, is freed by its unique_ptr.
    double* values = rows ? Mem_AllDouArr(static_cast<long long>(nr * nc) - 1, st) : nullptr;
    if (!values) return nullptr;
    for (size_t i = 0; i < nr; ++i) rows[i] = values + i * nc;
    double** p = rows.get();
    st->rowArrays.push_back(std::move(rows));
    return p;
}

void Math_IniDouMat(quillrmatrix* m) { Math_MakDouMat(m, -1, -1, nullptr, QUILL_FULL_MATRIX, 0); }

void Math_MakDouMat(quillrmatrix* m, long long lastRow, long long lastCol, double** rows, QuillMatrixType type,
                    long long bandwidth) {
    m->rows = rows;
    Math_SetDouMat(m, lastRow, lastCol, type, bandwidth);
}

void Math_SetDouMat(quillrmatrix* m, long long lastRow, long long lastCol, QuillMatrixType type, long long bandwidth) {
    m->lastRow = lastRow;
    m->lastCol = lastCol;
    m->type = type;
    m->bandwidth = bandwidth;
    m->order.clear();
}

int Math_MakMemDouMat(quillrmatrix* m, long long lastRow, long long lastCol, QuillMatrixType type, long long bandwidth,
                      quillstack* st) {
    // A banded row holds places 0 .. 2 bandwidth, matching At.
    const long long width = type == QUILL_BAND_MATRIX ? 2 * bandwidth : lastCol;
    double** rows = Mem_AllDouArr2(lastRow, width, st);
    if (!rows) return 1;
    Math_MakDouMat(m, lastRow, lastCol, rows, type, bandwidth);
    return 0;
}

void Math_GetDouMat(const quillrmatrix* m, long long* lastRow, long long* lastCol, double*** rows,
                    QuillMatrixType* type, long long* bandwidth) {
    Math_DouMatInd(m, lastRow, lastCol);
    *rows = m->rows;
    *type = m->type;
    *bandwidth = m->bandwidth;
}

void Math_DouMatInd(const quillrmatrix* m, long long* lastRow, long long* lastCol) {
    *lastRow = m->lastRow;
    *lastCol = m->lastCol;
}

double** Math_GetDouMatPoint(const quillrmatrix* m) { return m->rows; }

int Math_IsIniDouMat(const quillrmatrix* m) {
    return !m->rows || m->lastRow < 0 || m->lastCol < 0 || (m->type == QUILL_BAND_MATRIX && m->bandwidth < 0);
}

int SysChk_DouMatMem(quillrmatrix* m, long long lastRow, long long lastCol, QuillMatrixType type, long long bandwidth,
                     quillstack* st) {
    if (Math_IsIniDouMat(m)) return Math_MakMemDouMat(m, lastRow, lastCol, type, bandwidth, st);
    if (m->type != type || m->lastRow < lastRow || m->lastCol < lastCol ||
        (type == QUILL_BAND_MATRIX && m->bandwidth < bandwidth))
        return 1;
    // A banded matrix keeps its own bandwidth, because its rows were laid out for it.
    Math_SetDouMat(m, lastRow, lastCol, type, type == QUILL_BAND_MATRIX ? m->bandwidth : bandwidth);
    return 0;
}

int SysChk_FloExp(short op, double a, double b) {
    switch (op) {
        case 1:  // a + b
            // Only operands of one sign can overflow a sum: a = b = DBL_MAX gives fabs(b) >= 0, so
            // 1. Zero counts as nonnegative.
            return ((a >= 0) == (b >= 0)) && std::fabs(b) >= DBL_MAX - std::fabs(a);
        case 2:  // a - b
            return ((a >= 0) != (b >= 0)) && std::fabs(b) >= DBL_MAX - std::fabs(a);
        case 3:  // a * b
            if (a == 0 || b == 0) return 0;
            return LogOutOfRange(std::log(std::fabs(a)) + std::log(std::fabs(b)));
        case 4:  // a / b
            if (b == 0) return 1;
            if (a == 0) return 0;
            return LogOutOfRange(std::log(std::fabs(a)) - std::log(std::fabs(b)));
        default:
            return 0;
    }
}

int Math_LUDecSquMat(quillrmatrix* a) {
    // Pivoting needs room beyond the band, so only full storage is decomposed in place.
    if (!a->rows || a->lastRow < 0 || a->lastRow != a->lastCol || a->type != QUILL_FULL_MATRIX) return 1;
    const long long n = a->lastRow + 1;
    double** r = a->rows;
    // order starts as the identity and follows every row swap, so the solve can permute b the same
    // way.
    a->order.resize(static_cast<size_t>(n));
    for (long long i = 0; i < n; ++i) a->order[static_cast<size_t>(i)] = i;
    for (long long k = 0; k < n; ++k) {
        long long p = k;
        for (long long i = k + 1; i < n; ++i)
            if (std::fabs(r[i][k]) > std::fabs(r[p][k])) p = i;
        // Every pivot is tested, the last one too: a singular matrix is never "inverted".
        if (!(std::fabs(r[p][k]) >= kPivotTolerance)) return 1;
        // Swapping row pointers moves no values, and the multipliers already stored left of column
        // k travel with their rows, as L needs.
        if (p != k) {
            std::swap(r[p], r[k]);
            std::swap(a->order[static_cast<size_t>(p)], a->order[static_cast<size_t>(k)]);
        }
        for (long long i = k + 1; i < n; ++i) {
            // Each multiplier replaces the element it eliminates, so the strict lower part ends as
            // L with an implied unit diagonal and the rest as U.
            const double f = r[i][k] / r[k][k];
            if (!std::isfinite(f)) return 1;
            r[i][k] = f;
            if (f != 0)
                for (long long j = k + 1; j < n; ++j) r[i][j] -= f * r[k][j];
        }
    }
    return 0;
}

int Math_ForEliBacSubDou(const quillrmatrix* lu, const double* b, double* x) {
    if (!lu->rows || lu->lastRow < 0 || lu->lastRow != lu->lastCol || lu->type != QUILL_FULL_MATRIX) return 1;
    const long long n = lu->lastRow + 1;
    double** r = lu->rows;
    const bool permuted = static_cast<long long>(lu->order.size()) == n;
    std::vector<double> y(static_cast<size_t>(n));
    for (long long i = 0; i < n; ++i) {
        // Forward substitution through unit-diagonal L needs no division. An order of any length
        // other than n is treated as no exchanges.
        double sum = b[permuted ? lu->order[static_cast<size_t>(i)] : i];
        for (long long l = 0; l < i; ++l) sum -= r[i][l] * y[static_cast<size_t>(l)];
        y[static_cast<size_t>(i)] = sum;
    }
    for (long long i = n - 1; i >= 0; --i) {
        double sum = y[static_cast<size_t>(i)];
        for (long long m = i + 1; m < n; ++m) sum -= r[i][m] * x[m];
        // Back substitution through U, refusing a division that would overflow or divide by 0.
        if (SysChk_FloExp(4, sum, r[i][i])) return 1;
        x[i] = sum / r[i][i];
    }
    return 0;
}

int Math_InvDouMat(quillrmatrix* a, short decomposed, quillrmatrix* inv, quillstack* st) {
    if (!a->rows || a->lastRow < 0 || a->lastRow != a->lastCol ||
        (a->type != QUILL_FULL_MATRIX && a->type != QUILL_BAND_MATRIX))
        return 1;
    const long long n = a->lastRow + 1;
    quillrmatrix full;
    quillrmatrix* work = a;
    if (a->type == QUILL_BAND_MATRIX) {
        // Band storage cannot hold the factors, so the band is copied into full storage through
        // At; band input claimed to be already decomposed is refused.
        if (decomposed || Math_MakMemDouMat(&full, n - 1, n - 1, QUILL_FULL_MATRIX, 0, st)) return 1;
        for (long long i = 0; i < n; ++i)
            for (long long j = 0; j < n; ++j) full.rows[i][j] = At(a, i, j);
        work = &full;
    }
    if (SysChk_DouMatMem(inv, n - 1, n - 1, QUILL_FULL_MATRIX, 0, st)) return 1;
    // A full matrix is decomposed in place, so a holds its factors afterwards.
    if (!decomposed && Math_LUDecSquMat(work)) return 1;
    std::vector<double> e(static_cast<size_t>(n), 0.0), x(static_cast<size_t>(n));
    for (long long c = 0; c < n; ++c) {
        // Solving against unit column c yields column c of the inverse; e is reset so the next
        // solve sees a single 1.
        e[static_cast<size_t>(c)] = 1.0;
        if (Math_ForEliBacSubDou(work, e.data(), x.data())) return 1;
        e[static_cast<size_t>(c)] = 0.0;
        for (long long i = 0; i < n; ++i) inv->rows[i][c] = x[static_cast<size_t>(i)];
    }
    return 0;
}

int InverseMatrix(double** a, int n, double** inv) {
    if (n < 1 || !a || !inv) return 0;
    quillstack st;
    Too_IniSta(&st);
    quillrmatrix work, result;
    int ok = 0;
    if (!Math_MakMemDouMat(&work, n - 1, n - 1, QUILL_FULL_MATRIX, 0, &st)) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) work.rows[i][j] = a[i][j];
        Math_IniDouMat(&result);
        if (!Math_InvDouMat(&work, 0, &result, &st)) {
            ok = 1;
            // inv is written only after every entry is found finite, so a failed inversion leaves
            // it as it was.
            for (int i = 0; i < n && ok; ++i)
                for (int j = 0; j < n && ok; ++j) ok = std::isfinite(result.rows[i][j]) ? 1 : 0;
            if (ok)
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) inv[i][j] = result.rows[i][j];
        }
    }
    Too_EndSta(&st);
    return ok;
}

int InverseMtx44(MTX* dst, const MTX* src) {
    // Copying src first lets dst be src; row i is e[4i .. 4i + 3].
    MTX in = *src, out;
    double* a[4] = {in.e, in.e + 4, in.e + 8, in.e + 12};
    double* b[4] = {out.e, out.e + 4, out.e + 8, out.e + 12};
    if (!InverseMatrix(a, 4, b)) return 0;
    *dst = out;
    return 1;
}
