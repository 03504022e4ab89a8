*KEYWORD
*DEFINE_BOX
         1       5.0      -5.0       1.0       2.0       3.0      -3.0
         2      -1.0       1.0       0.0       0.0       0.0       0.0
*DEFINE_BOX_DRAWBEAD
         3        10        20         1         2       5.0         0
$ A local box cut short by the next keyword is dropped.
*DEFINE_BOX_LOCAL
         4       0.0       1.0       0.0       1.0       0.0       1.0
*DEFINE_TRANSFORMATION
        10
TRANSL           1.0       2.0       3.0
MATRIX
       1.0       0.0       0.0       0.0       0.0       1.0       0.0       0.0
       0.0       0.0       1.0       0.0      10.0      20.0      30.0       1.0
ROTATE           0.0       0.0       1.0       0.0       0.0       0.0      90.0
*DEFINE_TRANSFORM
        11
point              7       8.0
*DEFINE_TRANSFORMATION
        12
*DEFINE_TRANSFORMATION_TITLE
cut matrix
        13
matrix
       2.0       0.0       0.0       0.0       0.0       2.0       0.0       0.0
*DEFINE_REGION
        20region two
         2         0         0
       0.0       0.0       0.0       0.0       0.0       1.0       0.5       1.5
       3.0
        21box region
         0
       0.0       1.0       0.0       1.0       0.0       1.0
*DEFINE_PRESSURE_TUBE
        30       1.0       2.0         1         2       1.4
        40         1         3         0        50
*DEFINE_CPM_CHAMBERS
        50         2
        61        62         1         1
        63         0         2
        64        65         1         2
        66         0         1
*DEFINE_FIBERS
        70        71        10         0         0         1         0       0.1
       1.0       2.0       3.0
       0.0       0.0       0.0       1.0       1.0       1.0
*DEFINE_FRICTION_SCALING
        80
         0         1
        81
*DEFINE_CONTACT_VOLUME
        90         0         1       0.0       0.0       0.0
     100.0       1.0       2.0      45.0
*END
