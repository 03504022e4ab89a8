$ Prescribed motions in comma form and in fixed columns: blank fields take their defaults.
*KEYWORD
*NODE
       2             0.0             0.0             0.0
*BOUNDARY_PRESCRIBED_MOTION_NODE
2,1,0,9
2,2,0,9,,,5.0
         2         3         0         9       2.5
*END
