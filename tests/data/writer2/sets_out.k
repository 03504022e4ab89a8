$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
*KEYWORD
*SET_PART_TREE
$#    brid
        40
$#                                                                       heading
tree
$#   comp1     comp2     comp3     comp4     comp5     comp6     comp7     comp8
         1         2
$ node set with a title and two data cards
*SET_NODE_LIST_TITLE
door hinge nodes
$#     sid       da1       da2       da3       da4    solver       its         -
        10       0.0       0.0       0.0       0.0MECH
$#    nid1      nid2      nid3      nid4      nid5      nid6      nid7      nid8
       101       102       103       104       105       106       107       108
       109       110
*SET_PART_LIST
$#     sid       da1       da2       da3       da4    solver
        30                                        MECH
$#    pid1      pid2      pid3      pid4      pid5      pid6      pid7      pid8
         3         5         7
*SET_SEGMENT_GENERAL
$#     sid       da1       da2       da3       da4    solver
        20                                        MECH
$#  option     mshid      imin      imax      jmin      jmax      kmin      kmax
SALECPT            7         1         4         2         5         3         6
Box               30
PART              40        41
*SET_SHELL_LIST_TITLE
shells
$#     sid       da1       da2       da3       da4    solver
        60                                        MECH
$#    eid1      eid2      eid3      eid4      eid5      eid6      eid7      eid8
      1001      1002
*SET_SHELL_GENERAL
$#     sid       da1       da2       da3       da4    solver
        70                                        MECH
$#  option        e1        e2        e3        e4        e5        e6        e7
ELEM            1001      1002
DBOX              30
*SET_NODE_LIST_COLLECT
$#     sid       da1       da2       da3       da4    solver       its         -
        10                                        MECH
$#    nid1      nid2      nid3      nid4      nid5      nid6      nid7      nid8
       111
*END
