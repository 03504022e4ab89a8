$ Node ids beyond the 64-bit range, and a negative one.
*KEYWORD
*NODE
       1             0.0             0.0             0.0
   1e400             1.0             0.0             0.0
99999999999999999999,2.0,0.0,0.0
-9223372036854775808,3.0,0.0,0.0
      -5             4.0             0.0             0.0
       6             5.0             0.0             0.0
*END
