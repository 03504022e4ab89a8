*KEYWORD
$ Found by a name built from a character parameter; it uses the deck's
$ parameters and one defined after it in the deck.
*NODE
       5     &nel       &late
*PARAMETER
Ilate     42
*END
