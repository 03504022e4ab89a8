$ Shell family: degenerate nodes, the mid-side thickness card, composite layers.
*KEYWORD
*ELEMENT_SHELL
       1       1       1       2       3       4
       2       1       1       2       3
       3       1       1       2       3       4       5       6
*ELEMENT_SHELL_THICKNESS
      10       1       1       2       3       4
             1.0             1.1             1.2             1.3             0.0
      11       1       1       2       3       4       5       6       7       8
             2.0             2.1             2.2             2.3             0.0
             2.5             2.6             2.7             2.8
      12       1       1       2       3       4
             3.0             3.1             3.2             3.3             0.0
*ELEMENT_SHELL_BETA_OFFSET
      20       1       1       2       3       4
             1.0             1.0             1.0             1.0            45.0
            0.25
*ELEMENT_SHELL_TITLE
      30       2       1       2       3       4
*ELEMENT_SHELL_OFFSET
      40       2       1       2       3       4       5       6
             0.5
*ELEMENT_SHELL_COMPOSITE
      50       3       1       2       3       4
         1       0.5       0.0                   2       0.5      90.0
         1       0.5      45.0                   2       0.5     -45.0
         3       1.0       0.0
      51       3       5       6       7       8
         4       2.0      30.0
*ELEMENT_TSHELL_COMPOSITE_BETA
      60       4       1       2       3       4       5       6       7       8
            30.0
         5       1.5       0.0                   6       1.5      90.0
*END
