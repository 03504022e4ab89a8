*KEYWORD
*NODE
       2             1.0             0.0             0.0
       3             2.0             0.0             0.0
*END
