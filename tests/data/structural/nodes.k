$ Node group: boundary codes, node id zero, the numbered and id-field variants.
*KEYWORD
*NODE
$#   nid               x               y               z      tc      rc
       1             0.0             0.0             0.0       7       0
       2             1.0             0.0             0.0       0       0
       0             5.0             5.0             5.0
       3             2.0             0.0             0.0       0       4
*NODE_RIGID_SURFACE
      20             1.0             2.0             3.0       7       7
*NODES
      30             3.0
*NODE_THICKNESS
         1       1.5         0         0
         2       2.5
*NODE_THICKNESS
         3       3.5
         4       4.5
*NODE_SCALAR
     100       3
       0       1
*NODE_MERGE_TOLERANCE
      0.01
*NODE_TRANSFORM
         5        10         1
*NODE_FOO
       1       2
*END
