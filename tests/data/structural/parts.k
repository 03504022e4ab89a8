$ Part family: option words in any order, conditional cards, composites.
*KEYWORD
*PART
first part
         1         1         1
second part
         2         1         1
*PART_PRINT_CONTACT
contact print part
         3         1         1
       0.1       0.2       0.0       0.0       0.0       1.0       1.0
         1
*PART_ATTACHMENT_NODES_INERTIA
inertia without local axes
         4         1         1
       0.0       0.0       0.0       2.0         0        11
       1.0       0.0       0.0       1.0       0.0       1.0
       0.0       0.0       0.0       0.0       0.0       0.0
        77
*PART_INERTIA
inertia with local axes
         5         1         1
       0.0       0.0       0.0       2.0         1        11
       1.0       0.0       0.0       1.0       0.0       1.0
       0.0       0.0       0.0       0.0       0.0       0.0
       1.0       0.0       0.0       0.0       1.0       0.0         3
*PART_INERTIA_CONTACT_PRINT_ATTACHMENT_NODES
inertia with every extra card
         6         1         1
       0.0       0.0       0.0       2.0         0        11
       1.0       0.0       0.0       1.0       0.0       1.0
       0.0       0.0       0.0       0.0       0.0       0.0
       0.3       0.2
         1
        88
*PART_INERTIA
inertia cut short
         8         1         1
*PART_AVERAGED
averaged part
         9         1         1
*PART_CONTACT_FIELD
field part
        10         1         1
       0.1       0.2
         5
*PART_COMPOSITE
composite part
OPTCARD          1
        11         2     0.833       0.0       0.0         0         0         0
         1       0.1       0.0         0         2       0.1       0.0         0
         1       0.1      15.0         0         2       0.1     -15.0         0
         1       0.1      30.0         0         2       0.1     -30.0         0
         1       0.1      45.0         0         2       0.1     -45.0         0
         1       0.1      60.0         0         2       0.1     -60.0         0
*PART_COMPOSITE_CONTACT
composite contact part
        12         2
       0.2       0.1
         1       0.2       0.0         0         2       0.2      90.0         0
*PART_MODES
        13         9         0         0         0         1
modes.dat
         1         2         3         4         5         6         7         8
         9
         1         5      0.01
         6         9      0.02
*PART_MOVE
       1             1.0             0.0             0.0
       2             0.0             2.0             0.0
       3             0.0             0.0             3.0
*PART_TITLE
not read
*END
