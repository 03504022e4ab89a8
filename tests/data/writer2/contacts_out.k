$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
*KEYWORD
*CONTACT_GUIDED_CABLE_ID
$#     cid                                                               heading
         5first cable
$#    nsid       pid      soft     ssfac      fric    endtol
        10         2         0       1.0       0.0       0.0
*CONTACT_GUIDED_CABLE
        11         2         0       1.0       0.0       0.0
*CONTACT_GUIDED_CABLE
        12         2         0       1.0       0.0       0.0
*CONTACT_NURBS_TIED_NODES_TO_SURFACE_ID
$#     cid                                                               heading
         9tied nodes
$#   surfa     surfb     satyp     sbtyp      sast      sbst     sfact       fsf
        20        21         0         0       0.5      0.25       1.0       1.0
*NODE
$#   nid               x               y               z      tc      rc
       1
*END
