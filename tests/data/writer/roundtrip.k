$ Round-trip deck of the writer tests
*KEYWORD
*PARAMETER
$ the parameters of the deck
R thick          1.5R yield      250.0
I nlay             3
*PARAMETER_EXPRESSION
R twice     2.0*thick
*TITLE
Writer round trip
$ the part of the plate
*PART
plate
         1         1         1
*PART
$ heading of the second part
stiffener
         2         1         2         0         0         0         0         0
*MAT_ELASTIC
         1   7.85E-9  210000.0       0.3
         2  &yield     -&thick       0.3
*DEFINE_CURVE_TITLE
load curve
        20         0       1.0       1.0
                 0.0                 0.0
$ the ramp
                10.0               100.0
                20.0               100.0
*CONTROL_TERMINATION
      0.01
*DATABASE_BINARY_D3PLOT
    1.0E-4
*NODE
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
       3             1.0             1.0             0.0       0       0
       4             0.0             1.0             0.0       7       7
       5        &thick             0.0      -123.456e3
       6 12345678.12345   -0.000012345          1.0E20
*NODE +
                  77                 0.5                0.25               0.125
*NODE
100,1.0,2.0,3.0
*ELEMENT_SHELL
       1       1       1       2       3       4
       2       2       2       5       6       3
*ELEMENT_SHELL %
      1000         1         1         2         3         4
*BOUNDARY_SPC_NODE
         1         0         1         1         1         1         1         1
         4
*LOAD_NODE_POINT
         5         1        20      -1.0
*COMMENT
first comment line
  second comment line, indented
*FOO_UNKNOWN
 stray line one
-----BEGIN PGP MESSAGE-----
abc
  def ghi

-----END PGP MESSAGE-----
*DEFINE_CURVE
        31         0       1.0       1.0
                 0.0                 0.0
                 1.0                 2.0
*DEFINE_CURVE
$ a second untitled curve follows the first
        32         0       2.0       1.0
                 0.0                 1.0
                 5.0                 3.0
                 9.0                 4.0
*MAT_PIECEWISE_LINEAR_PLASTICITY
$ mild steel
         3   7.85E-9  210000.0       0.3     250.0       0.0 1.000E+21       0.0
       0.0       0.0        31         0       0.0         0
       0.0       0.0       0.0       0.0       0.0       0.0       0.0       0.0
       0.0       0.0       0.0       0.0       0.0       0.0       0.0       0.0
*MAT_RIGID
        21 7.850E-09  210000.0       0.3       0.0       0.0       0.0       0.0
       1.0         7         7
       0.0       0.0       0.0       0.0       0.0       0.0
*SECTION_SHELL
         1         2    0.8333         5       1.0         0         0         1
    &thick    &thick    &thick    &thick       0.0       0.0       0.0         0
*SECTION_SOLID
        11         1         0
*SET_NODE_LIST
       101       0.0       0.0       0.0       0.0      MECH
         1         2         3         4         5         6         7         8
       100
*SET_PART_LIST
         1       0.0       0.0       0.0       0.0      MECH
         1         2
*CONTACT_AUTOMATIC_SINGLE_SURFACE
$ self contact
         1         0         2         0         0         0         1         0
       0.2      0.15       0.0       0.0      10.0         0       0.0 1.000E+20
       1.0       1.0       0.0       0.0       1.0       1.0       1.0       1.0
*ELEMENT_SOLID
      10       1       1       2       3       4       5       6       3       4
*ELEMENT_BEAM
      20       2       1       2       3
*CONTROL_TIMESTEP
       0.0       0.9
$ comments at the end
*END
