*KEYWORD
*NODE
       1       0.0       0.0       0.0
       2       1.0       0.0       0.0
*INCLUDE_TRANSFORM
part.k
      1000      2000        10        20        30        40        50
         7
       1.0       1.0       1.0       1.0         0
         0
*INCLUDE
plain.k
*END
