*KEYWORD
*TITLE
api mesh fixture
$ nodes out of order on purpose
*NODE
       7             0.0             0.0             1.0
       3             1.0             2.0             3.0
      10            10.0             0.0             0.0
      11            11.0             0.0             0.0
      12            12.0             0.0             0.0
      13            13.0             0.0             0.0
      14            14.0             0.0             0.0
      15            15.0             0.0             0.0
      16            16.0             0.0             0.0
      17            17.0             0.0             0.0
*PART
part five
         5         1         1
*PART
part two hundred
       200         1         1
*PART
part seventeen
        17         1         1
*PART
part thirty
        30         1         1
*PART
part forty
        40         1         1
*MAT_ELASTIC
         1   7.85E-9   210000.       0.3
*MAT_ELASTIC
         4    2.7E-9    70000.      0.33
*ELEMENT_SHELL
      21       5       3       7      10      11
      20       5      10      11      12      13
*ELEMENT_SOLID
      31      17      10      11      12      13      14      15      16      17
*ELEMENT_BEAM
      41     200       3       7
*ELEMENT_TSHELL
      51      30      10      11      12      13      14      15      16      17
*ELEMENT_SPH
      16      40
      17      40
*SET_NODE_LIST
         8
         3         7        10
*DEFINE_CURVE
        12
                 0.0                 0.0
                 1.0                 1.0
*DEFINE_BOX
         6       0.0       1.0       0.0       1.0       0.0       1.0
*HOURGLASS
         4         2
*END
