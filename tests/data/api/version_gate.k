$ Keywords whose option rows hold cards newer than anything else the deck reads.
*KEYWORD
*DATABASE_BINARY_INTFOR
       0.1         0         0         0         0
*BOUNDARY_NON_REFLECTING_2D
        10       1.0       1.0
*END
