$ A beam whose second node is written negative.
*KEYWORD
*NODE
       1             0.0             0.0             0.0
       3             0.0             1.0             0.0
*ELEMENT_BEAM
       1       1       1      -1       3
       2       1       1       3       3
*END
