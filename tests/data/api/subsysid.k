*KEYWORD
*SUBSYSTEMID 5
*NODE
       1             0.0             0.0             0.0
*END
