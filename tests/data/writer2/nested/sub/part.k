*KEYWORD
*TITLE
Part file
$ nodes of the part
*NODE
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
*INCLUDE
sub/inner/elems.k
$ the stiffener, before its keyword
*PART
stiffener
         2         1         2
$ end of the part file
*END
