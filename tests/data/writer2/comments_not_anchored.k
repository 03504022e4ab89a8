$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
$ heading of the deck
*KEYWORD
$ before the part
*PART
$#                                                                         title
plate
$#     pid     secid       mid     eosid      hgid      grav    adpopt      tmid
         1         1         1
*MAT_ELASTIC
$#     mid        ro         e        pr        da        db  not used
         17.85000E-9  210000.0       0.3
$ between two cards of one keyword
         27.85000E-9  210000.0       0.3
*ELEMENT_SHELL
$#   eid     pid      n1      n2      n3      n4      n5      n6      n7      n8
       1       1       1       2       2       1
*NODE
$#   nid               x               y               z      tc      rc
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
*COMMENT
first comment line
  second comment line, indented
*COMMENT
about the elements
$ between the last keyword and *END
$ a second line
*END
