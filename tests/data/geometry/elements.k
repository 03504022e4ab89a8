*KEYWORD
$ node ids out of order and with gaps: internal numbers are positions in id order
*NODE
     100             9.0             0.0             0.0
       5             0.0             0.0             0.0
      30             1.0             0.0             0.0
      40             1.0             1.0             0.0
      50             0.0             1.0             0.0
      60             0.0             0.0             1.0
      70             1.0             0.0             1.0
      80             1.0             1.0             1.0
      90             0.0             1.0             1.0
     200            10.0             0.0             0.0
     210            10.0             1.0             0.0
     220             9.0             1.0             0.0
*PART
shells
         3
*PART
solids
         1
*PART
beams
         8
*PART
thick shells
         2
*PART
particles
         6
*ELEMENT_SHELL
      12       3       5      30      40      50
      11       3     200     210     220     220
*ELEMENT_SOLID
      21       1       5      30      40      50      60      70      80      90
      22       1       5      30      40      50       0       0       0       0
*ELEMENT_BEAM
      32       8     100       0
      31       8     100     200
*ELEMENT_TSHELL
      41       2      60      70      80      90     100     200     210     220
*ELEMENT_SPH
     220       6
     210       6
*END
