$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
$ Deck of the include tests: two levels of include files
*KEYWORD MEMORY=20M NCPU=4
*PARAMETER
$#   prmr1      val1     prmr2      val2     prmr3      val3     prmr4      val4
R thick   1.5       R modulus 210000.0
*TITLE
$#                                                                         title
Nested include deck
*PART
$#                                                                         title
plate
$#     pid     secid       mid     eosid      hgid      grav    adpopt      tmid
         1         1         1
*MAT_ELASTIC
$#     mid        ro         e        pr        da        db  not used
         17.85000E-9&modulus         0.3
         27.85000E-9  210000.0-&thick
$ the part file
*INCLUDE
sub/part.k
$ after the last keyword of the deck
*END
