*KEYWORD
*DEFINE_ADAPTIVE_SOLID_TO_SPH
        11         0         1        12        13         0         0       0.0
        21         0         1        22        23         0         0       0.0
*DEFINE_ADAPTIVE_SOLID_TO_SPH_ID
         7seven
        31         0         1        32        33         0         0       0.0
*DEFINE_ADAPTIVE_SOLID_TO_DES_ID
        40no bonds
        41         0         1        42        43       1.0         0         0
        50bonded
        51         0         1        52        53       1.0         0         1
       1.0       2.0       3.0       4.0       1.0       0.0
*DEFINE_SPH_DE_COUPLING
        60        70         0         0       1.0       1.0         0
        61        71         0         0       1.0       1.0         0
        62        72         0         0       1.0       1.0         0
        63        73         0         0       1.0       1.0         0
*DEFINE_STOCHASTIC_VARIATION
        80        81         0         0         3         1         0
        99
       0.1       0.2       0.3
*DEFINE_STOCHASTIC_VARIATION_PROPERTIES
        90        24        91         0         0         1         1
         4         0        98
        92        24        91         0         0         1         1
         1         0       0.5       0.6       0.7
*DEFINE_SPH_ACTIVE_REGION
         1         0         1         1         0         0         0
       0.0       0.0       0.0       1.0       1.0       1.0
       0.0       0.0       0.0       2.0       2.0       2.0
         2         0         1         1         0         0         0
       0.0       0.0       0.0       1.0       1.0       1.0
       0.0       0.0       0.0       2.0       2.0       2.0
*DEFINE_SPH_TO_SPH_COUPLING
       101       102         1         1         0         0       1.0       1.0
&      0.5         1
       103       104         1         1         0         0       1.0       1.0
       105       106         1         1         0         0       1.0       1.0
*DEFINE_SPH_AMBIENT_DRAG
         0       1.0       0.0       0.0       1.2     0.001      0.07
*DEFINE_SPH_AMBIENT_DRAG
         1       1.0       0.0       0.0       1.2     0.001      0.07
drag.txt
*END
