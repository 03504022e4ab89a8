$ Deck of the include tests: two levels of include files
*KEYWORD MEMORY=20M NCPU=4
*TITLE
Nested include deck
*PARAMETER
R thick          1.5R modulus  210000.0
$ the part file
*INCLUDE
sub/part.k
*PART
plate
         1         1         1
*MAT_ELASTIC
         1   7.85E-9  &modulus       0.3
         2   7.85E-9  210000.0   -&thick
$ after the last keyword of the deck
*END
