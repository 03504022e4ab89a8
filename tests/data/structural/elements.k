$ Beams, discrete spheres, seatbelt sensors, masses and the counted-line elements.
*KEYWORD
*ELEMENT_BEAM
       1       1       1      -2       3
       2       1       1       2       3
*ELEMENT_BEAM_OFFSET
       3       1       1       2       3
             0.1             0.2             0.3             0.4             0.5             0.6
*ELEMENT_DISCRETE_SPHERE
       100         5       1.0       0.1       0.5                   1       101
                                    0.01         2      0.02
       102         5       1.0       0.1       0.5
*ELEMENT_SEATBELT_SENSOR
         1         3         0
     0.002
         2         7         0
         3         1         0
        55         1      9.81     0.001
*ELEMENT_MASS_PART
         1      10.0
         2      20.0
*ELEMENT_BEARING_TITLE
front bearing
         7         1        10         0        11         0         9
       1.0       1.0       1.0       1.0       1.0       1.0       1.0       1.0
       2.0       2.0       2.0       2.0       2.0       2.0       2.0       2.0
       3.0       0.3       1.0         0         0
      20.0      80.0     1e-05         0
*ELEMENT_GENERALIZED_SHELL
         8         1        10
         1         2         3         4         5         6         7         8
         9        10
*ELEMENT_INTERPOLATION_SHELL
         1         8         5
         1       0.2         2       0.2         3       0.2         4       0.2
         5       0.2
*ELEMENT_PLOTEL
      70       1       2
*ELEMENT_INERTIA
      80       0       0
       1.0       0.0       0.0       1.0       0.0       1.0       5.0
*ELEMENT_SHELL_NURBS_PATCH
        90         1         0         2         4         2
         1         0         0         0         0         0
       0.0       0.0       0.0       1.0       1.0       1.0
*ELEMENT_FOO
       1       2
*END
