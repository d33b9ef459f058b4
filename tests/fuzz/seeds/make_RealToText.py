#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes RealToText.txt: the seed inputs of the RealToText fuzz target, one
per line as \\x escapes. Each value of the writing table appears twice, as a
double (eight bytes, padded) and as its exact extended pattern (ten bytes);
then some extended patterns of their own: the largest, the smallest denormal,
a pseudo-denormal, an unnormal, a pseudo-infinity and a pseudo-NaN."""
import math
import os
import struct


def extended(x):
    bits = int.from_bytes(struct.pack('<d', x), 'little')
    sign, e, m = bits >> 63, (bits >> 52) & 0x7FF, bits & ((1 << 52) - 1)
    if e == 0x7FF:
        exp, mant = 0x7FFF, (1 << 63) | (m << 11)
    elif e == 0:
        if m == 0:
            exp, mant = 0, 0
        else:
            shift = m.bit_length() - 1
            exp, mant = 16383 - 1074 + shift, m << (63 - shift)
    else:
        exp, mant = e - 1023 + 16383, (1 << 63) | (m << 11)
    return mant.to_bytes(8, 'little') + ((sign << 15) | exp).to_bytes(2, 'little')


values = [0.0, -0.0, 0.5, -2.5, 100.0, 1 / 3, 2 / 3, 0.1 + 0.2, 0.0001, 0.00001,
          0.000012345678901234, 0.000001, 9.99999999999998E-7, -1.5E-7, 9.99999E-6,
          1e14, 1e15, 1e16, 123456789012345.0, -123456789012345.0, -12345678901234.5,
          1.23456789012345678, 123456789.123456789, 8.871154005702815, 99999999999999.95,
          999999999999999.9, math.pi / 2, 5e-324, 1.7976931348623157e308,
          math.inf, -math.inf, math.nan, 0.32175055439664, 9.999999999999999E-6, 2.0, 5.0]
patterns = [struct.pack('<d', v) + b'\0\0' for v in values] + [extended(v) for v in values]
patterns += [bytes.fromhex(h) for h in (
    'fffffffffffffffffe7f', '01000000000000000000', '00000000000000800000',
    '0000000000000040ff3f', '0000000000000000ff7f', '0000000000000040ff7f')]

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'RealToText.txt'), 'w') as out:
    for p in patterns:
        out.write(''.join('\\x%02x' % b for b in p) + '\n')
