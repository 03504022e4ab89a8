*KEYWORD
*NODE +
                   1                 1.5                 2.5                 3.5                   1                   2
*node %
4000000001             1.0             2.0             3.0         3         4
*NODE
21,1.0,2.0,3.0,4,5
22,,2.0
*ELEMENT_SHELL %
5000000001         1        21        22         1         1
*ELEMENT_SHELL
3001,1,21,22,1
*PART
comma part
2,1,1
*END
