*KEYWORD
$ A table whose curves follow it.
*DEFINE_TABLE
       100       1.0       0.0
                10.0
                20.0
                30.0
*DEFINE_CURVE
         1
                 0.0                 0.0
                 1.0                 1.0
*DEFINE_CURVE_TITLE
second curve
         2
                 0.0                 2.0
*DEFINE_CURVE
         3
                 0.0                 3.0
$ Nothing waits for this one.
*DEFINE_CURVE
         4
                 0.0                 4.0
$ A table that names its curves.
*DEFINE_TABLE
       200
                 1.0         1
                 2.0         2
*DEFINE_CURVE
         5
                 0.0                 5.0
$ A table without value lines, a curve whose title meets a keyword.
*DEFINE_TABLE
       300
*DEFINE_CURVE_TITLE
lonely title
$ A table replaced by a curve of its id before its curves come.
*DEFINE_TABLE
       400
                 1.0
                 2.0
*DEFINE_CURVE
       400
                 0.0                40.0
                 1.0                41.0
*DEFINE_CURVE
       401
                 0.0                 0.5
*DEFINE_TABLE_COMPACT
       600         8         0         1         0         0
         0         1         2         3         4         5         6         7
         0         8         9
       0.1       1.0       2.0       3.0       4.0       5.0       6.0       7.0
                 8.0       9.0
       0.2       1.5       2.5       3.5       4.5       5.5       6.5       7.5
                 8.5       9.5
*DEFINE_CURVE_TRIM
       700         2
trim_a.txt
       701         2
trim_b.txt
*DEFINE_CURVE_TRIM_2D
       702         1
                 1.0                 2.0
                 3.0                 4.0
*DEFINE_CURVE_SMOOTH
       800         0       1.0       0.0       1.0       0.1       2.0
*DEFINE_CURVE_FEEDBACK
       900         1
       0.5       0.6
       901         2
*END
