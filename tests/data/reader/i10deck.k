*KEYWORD I10=Y
*NODE
4000000001             1.0             2.0             3.0         1         2
*DEFINE_CURVE
         9         1
                 0.5                 2.5
*END
