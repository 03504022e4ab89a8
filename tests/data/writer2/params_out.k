$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
*KEYWORD
*PARAMETER
$#   prmr1      val1     prmr2      val2     prmr3      val3     prmr4      val4
R thick   1.5       R yield   250.0
I nlay    3
*PARAMETER_EXPRESSION
R twice   2.0*thick
*PARAMETER_DUPLICATION
         2
*PARAMETER_LOCAL
R loc     2.0
*PART
$#                                                                         title
plate
$#     pid     secid       mid     eosid      hgid      grav    adpopt      tmid
         1         1         1
*MAT_ELASTIC
$#     mid        ro         e        pr        da        db  not used
         17.85000E-9&yield    -&thick
         27.85000E-9&twice           0.3
*NODE
$#   nid               x               y               z      tc      rc
       5&thick                       0.0-&thick
       6             1.0             2.0             3.0
*END
