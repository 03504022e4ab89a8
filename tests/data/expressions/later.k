*KEYWORD
$ Defines a name an expression of the including deck used before.
*PARAMETER
Rlater    10.0      
*END
