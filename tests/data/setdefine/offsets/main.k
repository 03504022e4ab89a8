*KEYWORD
*SET_NODE_LIST
         5
         1         2
*INCLUDE_TRANSFORM
sets.k
         0         0         0         0       100       200       300
         0
       1.0       1.0       1.0       1.0         0
         0
*END
