*KEYWORD
*NODE
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
       3             1.0             1.0             0.0
       4             0.0             1.0             0.0
*ELEMENT_SHELL
       1       7       1       2       3       4
       2       7       1       2       3       4
*ELEMENT_BEAM
       3       9       1       2
*END
