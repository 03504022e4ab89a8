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
$ the stiffener, before its keyword
*PART
$#                                                                         title
stiffener
$#     pid     secid       mid     eosid      hgid      grav    adpopt      tmid
         2         1         2
*MAT_ELASTIC
$#     mid        ro         e        pr        da        db  not used
         17.85000E-9&modulus         0.3
         27.85000E-9  210000.0-&thick
*ELEMENT_SHELL
$#   eid     pid      n1      n2      n3      n4      n5      n6      n7      n8
       1       1       1       2       3       4
       2       2       1       2       3       4
$ nodes of the part
*NODE
$#   nid               x               y               z      tc      rc
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
*NODE
$#   nid               x               y               z      tc      rc
       3             1.0             1.0             0.0
       4             0.0             1.0             0.0
$ the part file
$ end of the part file
$ after the last keyword of the deck
*END
