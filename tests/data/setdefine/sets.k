*KEYWORD
$ A node list of two lines.
*SET_NODE_LIST
         5       0.0       0.0       0.0       0.0      MECH
         1         2         3         4         5         6         7         8
        11        12
$ Only the id card: an empty set, stored all the same.
*SET_NODE_LIST
         6
$ No line at all: nothing stored, nothing said.
*SET_NODE_LIST
*SET_PART_LIST
        20
         7         3         7         0         5
*SET_SEGMENT
        30
         1         2         0         4
         5         6         7         8
*SET_NODE_LIST
         7
         0         0
*SET_SHELL_GENERAL
        40
PART             101       102
ALL
PART               0
box                0
FOO                0
DELEM,0
*SET_NODE_LIST_COLLECT
        50
         1         2
*SET_NODE_LIST_COLLECT
        50
         3
*SET_NODE_LIST_TITLE
titled nodes
         8
         9
*SET_NODE_LIST_TITLE
a title and nothing else
*SET_PART_TREE
        60
branch heading
       101       102        -3
       104
*SET_POROUS_ALE
         1        10         0
       1.0       2.0       3.0
       4.0       5.0       6.0
       7.0       8.0       9.0
       100       200         1
       1.5       2.5       3.5
       4.5
*SET_NODE
         9
        21
*END
