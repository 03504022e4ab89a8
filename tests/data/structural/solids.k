$ Solid family: one-line and two-line forms, the ortho cards, a high-order solid.
*KEYWORD
*ELEMENT_SOLID
       1       1       1       2       3       4       5       6       7       8
       2       1
       1       2       3       4       5       6       7       8       9      10
       3       1
      11      12      13      14      15      16      17      18      19      20
       4       1       1       2       3       4       5       6       7       8
*ELEMENT_SOLID_ORTHO
       5       1       1       2       3       4       5       6       7       8
             1.0             0.0             0.0
             0.0             1.0             0.0
       6       1
       1       2       3       4       5       6       7       8       9      10
             2.0             0.0             0.0
             0.0             2.0             0.0
*ELEMENT_SOLID_H20
       7       1
       1       2       3       4       5       6       7       8       9      10
      11      12      13      14      15      16      17      18      19      20
*END
