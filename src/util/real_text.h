// Real numbers as deck text for a field of a given width.
//
// The four routines below give the writer's texts for fixed columns, the
// wide-integer layout and long format; KwdOutput's members of the same names
// call them with the writer's state. A text may carry leading blanks (the
// width of its printf form); callers right-align it in the field.
//
// FitRealText is the fallback for a text that would not fit its field: it
// keeps as many significant digits as the width allows, choosing between
// plain decimals and a mantissa with the shortest exponent ("1.0E-4").
#pragma once

namespace kwdfmt {

// Room every routine of this file needs in its output buffer.
constexpr int kRealTextMax = 48;

struct RealMode {
    bool comma = false;  // comma-separated output: 0 is empty, anything else "%g"
    bool wide = false;   // long format or the wide-integer layout
};

// Fixed columns and the wide-integer layout. Returns the text length.
int EncodeOneFloatNumber(double value, char* out, int width, RealMode mode);
// Long format.
int EncodeOneFloatNumber_Longfmt(double value, char* out, int width, RealMode mode);
// Mantissa, "E" and a short unsigned exponent, for 9 and 10 columns.
int EncodeFloat2Eformat9(double value, char* out, bool comma = false);
int EncodeFloat2Eformat10(double value, char* out, bool comma = false);

// Shortest faithful text of at most width characters; 0 and an empty text
// when even one significant digit cannot be had in that width.
int FitRealText(double value, char* out, int width);

// Shortest text of at most width characters that reads back to the same double:
// plain decimals or a mantissa with the shortest exponent, whichever is shorter
// (the exponent form on a tie).
// 0 and an empty text when neither fits (or the value is not finite).
int ShortestRealText(double value, char* out, int width);

// The text a real field of `width` columns receives: the routine's text for
// the layout (long format: EncodeOneFloatNumber_Longfmt) when it fits and reads
// back to the same value; otherwise ShortestRealText, and when nothing that
// reads back fits, FitRealText (the most digits that fit). Returns the length;
// 0 only when no text fits.
int RealFieldText(double value, char* out, int width, RealMode mode, bool longFormat);

// "%.<precision>f" of v into out (room characters, no terminator); the length, or 0 when
// the text does not fit.
int FixedText(double v, int precision, char* out, int room);

// Removes trailing zeros of a plain decimal text, keeping one digit after the
// point; texts with an exponent or without a point stay. Returns the length.
int TrimTrailingZeros(char* text, int length);

}  // namespace kwdfmt
