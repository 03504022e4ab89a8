*KEYWORD
$ A plain include: the offsets of the file that includes it.
*NODE
       9       2.0       0.0       0.0
*ELEMENT_SHELL
       3       1       9       1       2       9
*END
