$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
*KEYWORD
*TITLE
$#                                                                         title
Part file
$ the stiffener, before its keyword
*PART
$#                                                                         title
stiffener
$#     pid     secid       mid     eosid      hgid      grav    adpopt      tmid
         2         1         2
$ nodes of the part
*NODE
$#   nid               x               y               z      tc      rc
       1             0.0             0.0             0.0
       2             1.0             0.0             0.0
*INCLUDE
sub/inner/elems.k
$ end of the part file
*END
