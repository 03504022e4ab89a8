*KEYWORD
$ DOF 3 and DOF 1: no offset card, one line per motion.
*BOUNDARY_PRESCRIBED_MOTION_NODE
       101         3         0         1       1.0
       102         1         2         1       2.0
$ DOF -10 takes the offset card.
*BOUNDARY_PRESCRIBED_MOTION_NODE
       103       -10         2         1       1.0
       0.5       1.5         0       104       105
*BOUNDARY_PRESCRIBED_MOTION_SET_ID
        61motionheading
         9         3         2         1       1.0
*BOUNDARY_SPC_NODE_ID
        71spcheading
       201         0         1         1         1         0         0         0
*END
