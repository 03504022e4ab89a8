*KEYWORD
$ A plain particle airbag: no id card; extension cards on '+' lines, units for UNIT 3, SIDUP for STYPE2 2.
*AIRBAG_PARTICLE
       101         1       102         2         0         1       0.3         0
    200000         3         0     300.0       1.5         1       0.5       0.2
+      0.1      0.01       0.2         1         0         0       0.0       1.0
+      2.0         1
    1000.0     0.001    1000.0
         1         2         1         0         0         0         0       0.5
       111         1       0.4         0
       121         0     100.0       0.2       1.0       0.0         1    1100.0
       131         1       0.6        41         0       1.2       5.0
     101.3     293.0     0.029     100.0       0.1      0.01      1000         2
        51        52    0.0275      30.0       0.2       0.0         1
        53        54      0.03      31.0       0.3       0.0         2
        61        62       1.0      45.0         1         0         0         1
$ The id form: the id card first.
*AIRBAG_PARTICLE_JET_ID
        77Driver bag
       201         0         0         0         0         0       0.0         0
     50000         0         1     293.0       1.0         0       1.0       1.0
       701
         0         1         1         0         0         0         0       0.0
        71        72     0.028      29.0       0.1       0.0         0
        81        82       0.5      40.0         0         1         1         0
$ Its id on the keyword line.
*AIRBAG_PARTICLE_MPP_123
       1.0       2.0       3.0
       301         1         0         0         0         0       0.0         0
     10000         0         0     293.0       1.0         0       1.0       1.0
         0         0         0         0         0         0         0       0.0
*AIRBAG_PARTICLE_MOLEFRACTION
       401         0         0         0         0         0       0.0         0
     20000         0         0     293.0       1.0         0       1.0       1.0
         2         1         0         0         0         0         0       0.0
     100.0     290.0     0.029       0.0       0.0       0.0         0         0
        91
        92        93      0.03      28.0       0.0       0.0         0
*END
