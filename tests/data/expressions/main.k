*KEYWORD
$ Parameter expressions: over global and local parameters, integer and real
$ results, functions of the math library, chains, and expressions in fields.
*PARAMETER
Rt        1.5       Iny       4         Rang      30.0      
*PARAMETER_LOCAL
Rw        2.0       
*PARAMETER_EXPRESSION
Rarea     t*w
Rdiag     sqrt(t**2 + w**2)
Ihalf     7/2
Inel2     ny*2 + 1
Rchain    area*2 + diag
Rsine     sin(ang*pi/180)
Rbig      max(area, diag) + abs(-1)
Itrunc    -t*5
Rsum      1 + 2 +
          3 + 4
Rlate2    later + 1
*PARAMETER_EXPRESSION_LOCAL
Rlocx     w*3
*INCLUDE
later.k
*DEFINE_CURVE
1, 0, &area, &diag
0.0, &chain
1.0, <t*4>
2.0, <t*4>
*NODE
1, &area, -&half, <w+1>, <ny-1>, &half
2, &late2, &sine, &locx
*END
