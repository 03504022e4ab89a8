$ A deck in long format: every field is 20 columns wide.
*KEYWORD LONG=Y
*NODE
                   1  1.2345678901234567                 0.0                 0.0
                   2          94967296.0 -0.3333333333333333                 0.0
*END
