*KEYWORD
*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID_MPP
         7Door-frame
         1         2         0         0
&                  1
         1         2         0         0
      0.08      0.06
$ scale factors
       1.0       1.0
         2       0.1
       0.5         1
*CONTACT_AUTOMATIC_SINGLE_SURFACE_TITLE
         8Self
         3         0         2
      0.20
       1.0
*CONTACT_TIED_SURFACE_TO_SURFACE_THERMAL
         4         5         3         3
       0.0
       1.0
      45.0
*END
