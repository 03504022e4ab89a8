#!/usr/bin/env python3
"""Writes numbers.golden: real numbers as the writer formats them, per routine and width.

An independent statement of the number-format rules in Python's printf forms,
used to make the golden file that util/real_text_test.cpp compares against.
Run: python3 numbers_reference.py > numbers.golden
"""
import math
from decimal import Decimal


def trim(t):
    if 'E' in t or 'e' in t or '.' not in t:
        return t
    dot = t.index('.')
    while len(t) > dot + 2 and t.endswith('0'):
        t = t[:-1]
    return t


def eformat(v, wide):
    if v == 0.0:
        return "       0.0"
    c = abs(v)
    if not c <= 1.79e308:
        return fit(v, 10 if wide else 9)
    w = 1 if wide else 0
    i = 0
    big = c >= 1.0
    if big:
        while c >= 9.9999:
            c /= 10.0
            i += 1
    else:
        while c < 0.999999:
            c *= 10.0
            i += 1
    neg = v < 0
    m = -c if neg else c
    e = ("E%1d" if i <= 9 else "E%2d") % i if big else ("E-%1d" if i <= 9 else "E-%2d") % i
    if big:
        if not neg:
            f = "%%%d.%df" % ((6 + w, 5 + w) if i <= 9 else (5 + w, 4 + w))
        else:
            f = "%%%d.%df" % ((6 + w, 4 + w) if i <= 9 else (5 + w, 3 + w))
    else:
        if not neg:
            f = "%%%d.%df" % ((6 + w, 4 + w) if i <= 9 else (5 + w, 3 + w))
        elif i <= 9:
            f = "%%%d.%df" % ((6 + w, 2 + w) if c > 9.99994 else (6 + w, 3 + w))
        else:
            f = "%%%d.%df" % (5 + w, 2 + w)
    return (f % m) + e


def fixed_fmt(v, width, wide):
    a = abs(v)
    if wide and width == 20:
        return trim("%18.12f" % v if 0.1 <= a < 100000 else "%18.10e" % v)
    if a == 0:
        return trim("%7.3f" % v)
    if width <= 15:
        if a >= 1e7 or a < 0.001:
            return eformat(v, width != 9)
        for lim, d in ((1e6, 0), (1e5, 1), (1e4, 2), (1000, 3), (100, 4), (10, 5), (1, 6), (0.001, 7)):
            if a >= lim:
                return trim("%%7.%df" % d % v)
    if 16 <= width < 20:
        return trim("%14.6e" % v if a >= 1e7 or a < 0.001 else "%14.7f" % v)
    return trim("%18.10e" % v if a >= 1e7 or a < 0.001 else "%18.12f" % v)


def lld_len(v):
    return len("%d" % math.trunc(v))


def long_fmt(v, width, wide):
    a = abs(v)
    if wide and width == 20:
        if a >= 1e5 or a < 0.1:
            return trim("%18.10e" % v)
        for lim, d in ((1, 15), (10, 14), (100, 13), (1000, 12), (1e4, 11), (1e5, 10)):
            if a < lim:
                return trim("%%18.%df" % d % v)
    if a == 0:
        return trim("%7.3f" % v)
    if a >= 1e16 or a < 0.001:
        if width == 20:
            return trim("%18.10e" % v)
        if width <= 15:
            return eformat(v, True)
        return trim("%15.6e" % v)
    if width > 14:
        return trim("%%15.%df" % max(0, 14 - lld_len(v)) % v)
    if width == 10:
        if a >= 1e10:
            return trim(("%10.5e" if v > 0 else "%10.4e") % v)
        if a >= 1e8:
            return trim(("%10.6e" if v > 0 else "%10.5e") % v)
        return trim("%%10.%df" % max(0, 9 - lld_len(v)) % v)
    if width == 8:
        if a >= 1e10:
            return trim(("%8.3e" if v > 0 else "%8.2e") % v)
        if a >= 1e7:
            return trim(("%8.4e" if v > 0 else "%8.3e") % v)
        if a >= 1e6:
            return trim("%g" % v)
        return trim("%%8.%df" % max(0, 7 - lld_len(v)) % v)
    return trim("%g" % v)


def sig(t):
    t = t.split('E')[0]
    digits = ''.join(ch for ch in t if ch.isdigit()).lstrip('0')
    return len(digits)


def short_exp(v, d):
    t = "%.*e" % (d, v)
    mant, exp = t.split('e')
    return mant + "E" + str(int(exp))


def fit(v, width):
    if v == 0:
        return "0.0" if width >= 3 else "0"
    best, bd = "", 0
    if abs(v) < 1e21:
        for d in range(width, -1, -1):
            t = "%.*f" % (d, v)
            if len(t) <= width:
                if sig(t) > bd:
                    best, bd = t, sig(t)
                break
    for d in range(width, -1, -1):
        t = short_exp(v, d)
        if len(t) <= width:
            if d + 1 > bd:
                best, bd = t, d + 1
            break
    if 'E' in best:
        mant, exp = best.split('E')
        if '.' in mant:
            dot = mant.index('.')
            while len(mant) > dot + 2 and mant.endswith('0'):
                mant = mant[:-1]
        return mant + 'E' + exp
    return trim(best)


def comma(v):
    return "" if v == 0 else "%g" % v


def reads_back(t, v):
    return t.strip() != '' and float(t) == v


def with_point(mant, room):
    return mant if '.' in mant or len(mant) + 2 > room else mant + '.0'


def shortest(v, width):
    """The shortest text of at most width characters that reads back to v: plain
    decimals or a mantissa with the shortest exponent (the exponent form on a tie)."""
    d = Decimal(repr(v))
    plain = with_point(format(d, 'f'), width)
    mant, exp = '{:e}'.format(d.normalize()).split('e')
    exp = 'E' + str(int(exp))
    sci = with_point(mant, width - len(exp)) + exp
    fits = [t for t in (sci, plain) if len(t) <= width]
    return min(fits, key=len) if fits else ''


def field(v, width, longfmt, wide):
    t = long_fmt(v, width, wide) if longfmt else fixed_fmt(v, width, wide)
    if len(t) <= width and reads_back(t, v):
        return t
    return shortest(v, width) or fit(v, width)


VALUES = [
    0.0, 0.5, -0.5, 1.0, -1.0, 3.0, 0.1, 0.25, 123.456, -123.456, 54321.0, 99999.5, 123456.0,
    123456.7, -123456.7, 1234567.0, -1234567.0, 9999999.4, 12345678.9, 0.001, 0.001234, -0.001234,
    0.000999, 1e-4, 1.5e-5, -1.5e-5, 2.5e8, -2.5e8, 2.5e12, -2.5e12, 9.99995, 0.0999999,
    1e-10, -1e-10, 1.2345e-123, 1e20, -1e20, 6.02214076e23, 1.7e308, 2.0 / 3.0, -2.0 / 3.0,
    7.85e-9, 210000.0, 0.3, 1e16, 3.14159265358979,
]

print("# routine width value | text; generated by numbers_reference.py")
for v in VALUES:
    for w in (8, 9, 10, 16, 20):
        print("fixed %d %r | \"%s\"" % (w, v, fixed_fmt(v, w, False)))
    print("wide 20 %r | \"%s\"" % (v, fixed_fmt(v, 20, True)))
    print("long 20 %r | \"%s\"" % (v, long_fmt(v, 20, True)))
    for w in (8, 10, 16):
        print("longnarrow %d %r | \"%s\"" % (w, v, long_fmt(v, w, False)))
    print("e9 9 %r | \"%s\"" % (v, eformat(v, False)))
    print("e10 10 %r | \"%s\"" % (v, eformat(v, True)))
    print("comma 10 %r | \"%s\"" % (v, comma(v)))
    for w in (8, 9, 10, 16, 20):
        print("field %d %r | \"%s\"" % (w, v, field(v, w, False, False)))
    print("fieldlong 20 %r | \"%s\"" % (v, field(v, 20, True, True)))
    for w in (4, 5, 6, 7):
        print("fit %d %r | \"%s\"" % (w, v, fit(v, w)))
