*KEYWORD
*INCLUDE
inc_nodes.k
*INCLUDE
inc_part.k
*NODE
       1             0.0             0.0             0.0
*END
