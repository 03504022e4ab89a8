*KEYWORD
$ Without _ID the first line is already the set card: two sections.
*DATABASE_CROSS_SECTION_SET
         5         0         0         0         0         0
         6
*DATABASE_CROSS_SECTION_PLANE_ID
        81planetitle
         3       0.0       0.0       0.0       1.0       0.0       0.0       0.0
       0.0       0.0       1.0
*END
