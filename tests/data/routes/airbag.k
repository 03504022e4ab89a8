*KEYWORD
*AIRBAG_SIMPLE_PRESSURE_VOLUME
        21         1         0       1.0       1.0
       2.5       1.0         3
*AIRBAG_SIMPLE_PRESSURE_VOLUME_123
        22         1         0       1.0       1.0
       3.5       1.0         4
*AIRBAG_SIMPLE_PRESSURE_VOLUME_ID
         9Left-bag
        23         1         0       1.0       1.0
       4.5       1.0         5
*END
