$ deck used by the reader tests
$ second line of the opening comment
*KEYWORD
*TITLE
Reader test deck
*NODE
$#   nid               x               y               z      tc      rc
       1             0.0             0.0             0.0       0       0
       2             1.5            -2.0            3.25
$ comment between two nodes
      10         1.0e+01                           1.5-3       7       7
*ELEMENT_SHELL
       1       1       1       2      10      10
       2       1       2      10       1
*PART
first part
         1         1         1
*FOO_BAR
 stray one
 stray two
*DEFINE_CURVE
         7         3       2.0                                       6
                 0.0                 0.0
                 1.0                10.0
$ before the end
*END
$ after the end
data after the end
