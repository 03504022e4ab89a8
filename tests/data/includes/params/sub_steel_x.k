*KEYWORD
$ Found by a name built from a character parameter; it uses the deck's
$ parameters (its local t as well: one table for the model) and one defined
$ after it in this file.
*NODE
       5     &nel       &late              &t
*PARAMETER
Ilate     42
*END
