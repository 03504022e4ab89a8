*KEYWORD
$ Nodal couplings and material switches, plain and with their ID card.
*ALE_COUPLING_NODAL_CONSTRAINT
        11        12         1         1        12         3
       0.5    2000.0                                    0.25
*ALE_COUPLING_NODAL_PENALTY_ID
         7penalty-seven
        21        22         0         1                   4
       1.5    3000.0       0.2       0.3                0.75
*ALE_FSI_SWITCH_MMG
        31         1         2       0.1       0.0     500.0        10         1
         1         2       4.5
*ALE_FAIL_SWITCH_MMG
         5         6
*ALE_FAIL_SWITCH_MMG_TITLE
         9fail-nine
         7         8
*END
