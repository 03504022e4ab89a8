$ heading of the deck
*KEYWORD
$ before the part
*PART
plate
         1         1         1
*MAT_ELASTIC
         1   7.85E-9  210000.0       0.3
$ between two cards of one keyword
         2   7.85E-9  210000.0       0.3
*COMMENT
first comment line
  second comment line, indented
*NODE
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
*COMMENT
about the elements
*ELEMENT_SHELL
       1       1       1       2       2       1
$ between the last keyword and *END
$ a second line
*END
