*KEYWORD
$ node set with a title and two data cards
*SET_NODE_LIST_TITLE
door hinge nodes
        10       0.0       0.0       0.0       0.0MECH
       101       102       103       104       105       106       107       108
       109       110
*SET_SEGMENT_GENERAL
        20
SALECPT            7         1         4         2         5         3         6
Box               30
PART              40        41
*SET_PART_LIST
        30
         7         3         5
*SET_PART_TREE
        40         0
tree
         1         2
*SET_SHELL_LIST_TITLE
shells
        60
      1001      1002
*SET_SHELL_GENERAL
        70
ELEM            1001      1002
DBOX              30
*SET_NODE_LIST_COLLECT
        10
       111
*END
