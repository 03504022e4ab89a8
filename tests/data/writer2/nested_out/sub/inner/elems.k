$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
*KEYWORD  
*ELEMENT_SHELL
$#   eid     pid      n1      n2      n3      n4      n5      n6      n7      n8
       1       1       1       2       3       4
       2       2       1       2       3       4
*NODE
$#   nid               x               y               z      tc      rc
       3             1.0             1.0             0.0
       4             0.0             1.0             0.0
*END
