*KEYWORD
*NODE
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
*PART
second deck part
         9         1         1
*END
