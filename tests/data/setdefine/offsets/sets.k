*KEYWORD
*SET_NODE_LIST
         5
         1         2
*SET_NODE_LIST_COLLECT
         6
         3
*SET_POROUS_ALE
         1        10         0
       1.0       2.0       3.0
       4.0       5.0       6.0
       7.0       8.0       9.0
*DEFINE_TABLE
        10
                 1.0
                 2.0
*DEFINE_CURVE
         1
                 0.0                 1.0
*DEFINE_CURVE
         2
                 0.0                 2.0
*DEFINE_BOX
         1       0.0       1.0       0.0       1.0       0.0       1.0
*END
