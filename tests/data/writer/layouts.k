*KEYWORD
*PART
wing panel
wing         1         1
*MAT_ELASTIC
         1   7.85E-9   2.1E+05       0.3
*DEFINE_CURVE_TITLE
ramp
        20         0       1.0       1.0
                 0.0                 0.0
                10.0            100.125
*NODE
       1             0.0             0.0             0.0
       2   -12345.678901        1.0E-8          1000.0       7       7
  123456      0.33333333             0.0             0.0
*ELEMENT_SHELL
       1    wing       1       2  123456  123456
*CONTROL_TERMINATION
    0.0125
*END
