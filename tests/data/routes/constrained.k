*KEYWORD
$ Three welds of the plain form: no id card in the deck.
*CONSTRAINED_SPOTWELD
        11        12     100.0      50.0       2.0       2.0       0.0      0.01
        13        14     110.0      55.0       2.0       2.0       0.0      0.02
        15        16     120.0      60.0       2.0       2.0       0.0      0.03
*CONSTRAINED_SPOTWELD_ID
       501
        21        22     130.0      65.0       2.0       2.0       0.0      0.04
*CONSTRAINED_NODE_SET
        31         7       1.5
*CONSTRAINED_RIVET
        41        42       2.5
*CONSTRAINED_GENERALIZED_WELD_SPOT
        51         0         0         0         0         0
       3.5      0.25     500.0     400.0       2.0       2.0
*CONSTRAINED_LOCAL
         1         1         1       0.0       0.0      10.0         0     0.001
*CONSTRAINED_SHELL_IN_SOLID
        61        62         0         0                             2         1
       0.0     100.0                                     0.2
*CONSTRAINED_NODAL_RIGID_BODY
                            71
*CONSTRAINED_LAGRANGE_IN_SOLID
        81        82         0         0         2         4         2         0
       0.0     100.0       0.1
*CONSTRAINED_JOINT_REVOLUTE_LOCAL_ID
        91Hinge
        92        93        94        95
         5         1
*END
