*KEYWORD
*TITLE
Carvelo tour: a plate resting on a block
$ Parameters used by the section and the material below
*PARAMETER
R thick          1.5R young      210000.
*INCLUDE
block.k
*PART
plate
         1         1         1
*SECTION_SHELL
         1         2
    &thick    &thick    &thick    &thick
*MAT_ELASTIC
         1   7.85E-9    &young       0.3
$ plate nodes: a 3 x 3 grid at z = 10
*NODE
       1          0.0000          0.0000         10.0000
       2         10.0000          0.0000         10.0000
       3         20.0000          0.0000         10.0000
       4          0.0000         10.0000         10.0000
       5         10.0000         10.0000         10.0000
       6         20.0000         10.0000         10.0000
       7          0.0000         20.0000         10.0000
       8         10.0000         20.0000         10.0000
       9         20.0000         20.0000         10.0000
*ELEMENT_SHELL
       1       1       1       2       5       4
       2       1       2       3       6       5
       3       1       4       5       8       7
       4       1       5       6       9       8
*SET_NODE_LIST
         1
         1         2         3
*END
