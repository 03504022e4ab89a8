*KEYWORD
$ WEARC 0: cards 1, 2 and 4; card 3 from its defaults.
*DEFINE_DE_TO_SURFACE_COUPLING
         1         2         0         0         0
       0.1       0.2       0.0       100         0         0         0       0.0
       1.0       1.0         0         0         0         0       0.0       5.0
*DEFINE_DE_TO_SURFACE_COUPLING
         1         2         0         0         0
       0.1       0.2       0.0       100         0         0         0      -1.0
       1.0       2.0       3.0       4.0       5.0       6.0       7.0       8.0
       1.0       1.0         0         0         0         0       0.0       6.0
*DEFINE_DE_HBOND
         3         0         1         3
         0         0         0         7
*DEFINE_DE_HBOND
         3         0         2         3
       2.0       2.0
         0         0         0         8
*DEFINE_DE_BOND
         5         0         3         0
       1.0       2.0
       3.0       4.0
*DEFINE_DE_BOND
         6         0         1         1
       1.0       2.0
       3.0       4.0
       0.5       0.6
*DEFINE_DE_BOND
         7         0         1         0
*DEFINE_DE_BOND_OVERRIDE
         8         0         0         1
       1.0       2.0
*DEFINE_DE_BOND_BY_PART
         9         0         0         0
       1.0       2.0
*DEFINE_DE_INJECTION
        10        11       0.0       0.0       0.0       1.0       1.0         0
       1.0       0.1       0.2       0.0       0.0      -1.0       0.0       1.0
         0         0         1
*DEFINE_DE_FLOW_DRAG
       1.0       1.2     0.001
       1.0         0
*DEFINE_ELEMENT_GENERALIZED_SOLID
       201         2         3         0
                 0.5
                 0.1                 0.2                 0.3                 0.4
                 0.1                 0.2                 0.3                 0.4
                 0.1                 0.2                 0.3                 0.4
                 0.5
                 0.1                 0.2                 0.3                 0.4
                 0.1                 0.2                 0.3                 0.4
                 0.1                 0.2                 0.3                 0.4
*DEFINE_DE_INJECT_SHAPE
         5         3         0         0
       0.0       0.0       0.0       1.0
       1.0       0.0       0.0       1.0
       2.0       0.0       0.0       1.0
         0         0         1         0
       1.0       1.0       1.0       0.5
         6         0         1         0
       2.0       2.0       2.0       0.5
*END
