*KEYWORD I10=Y LONG=Y
*NODE
                   7                1.25                 0.0                 0.0
*DEFINE_CURVE
                   9                   1
                 0.5                 2.5
*END
