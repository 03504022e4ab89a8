$ A short deck whose include is read in long format.
*KEYWORD
*NODE
       1             0.0             0.0             0.0
*INCLUDE +
long_inc.k
*END
