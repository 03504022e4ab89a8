*KEYWORD
$ Read with IDNOFF 1000, IDEOFF 2000, IDPOFF 10, IDMOFF 20, IDSOFF 30,
$ IDFOFF 40, IDDOFF 50 and IDROFF 7.
*NODE
       1       0.0       0.0       0.0
       2       1.0       0.0       0.0
       3       1.0       1.0       0.0
       4       0.0       1.0       0.0
*ELEMENT_SHELL
       1       1       1       2       3       4
*PART
shell part
         1         1         1         0         0         0        -5
*SET_NODE_LIST
         1
         1         2         0
*DEFINE_CURVE
         5
0.0, 0.0
*INCLUDE
nested.k
*END
