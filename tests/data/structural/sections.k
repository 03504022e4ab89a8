$ Section family: the cards each formulation selects.
*KEYWORD
*SECTION_BEAM
         1        10     0.833         2       0.0
       1.0       1.0       0.5       0.5
         2        12     0.833         2       0.0
      10.0       5.0       4.0       2.0       1.0       0.5
       0.1       0.2       0.3       0.4       0.5       0.6       0.7
         3        12     0.833         2       0.0
SECTION_01       1.0       2.0       3.0
         4        14
       0.5         1         0
*SECTION_SHELL_TITLE
composite shell
        10         2     0.833         9       1.0         0         1         0
       1.0       1.0       1.0       1.0
       0.0      10.0      20.0      30.0      40.0      50.0      60.0      70.0
      80.0
*SECTION_TSHELL
        20         1     0.833         3       1.0         0         1         0
      10.0      20.0      30.0      40.0      50.0      60.0      70.0      80.0
*SECTION_SOLID
        30       101
         2         0         0         0        10
      -0.5      -0.5      -0.5       1.0
       0.5       0.5       0.5       1.0
       1.0       2.0       3.0       4.0       5.0       6.0       7.0       8.0
       9.0      10.0
        31         1
*SECTION_SPH_USER
        32         7
*SECTION_ZORVANE
        33         1
*SECTION_SOLID_ALE_TITLE
ale block
        40         5
       1.0       2.0
*SECTION_SOLID_ALE_FOO
        41         5
*SECTION_BEAM_AISC
        50W14X22
        12     0.833       0.0       1.0
*END
