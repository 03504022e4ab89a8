*KEYWORD
*NODE
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
       3             1.0             1.0             0.0
       4             0.0             1.0             0.0
*PART
beams and shells
        10
*PART
shells only
        20
*ELEMENT_BEAM
       1      10       1       2
       2      10       2       3
*ELEMENT_SHELL
       3      10       1       2       3       4
       4      10       4       3       2       1
       5      20       1       2       3       4
*END
