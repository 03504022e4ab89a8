*KEYWORD
*PARAMETER
R thick          1.5R yield      250.0
I nlay             3
*PARAMETER_EXPRESSION
R twice     2.0*thick
*PARAMETER_DUPLICATION
         2
*PARAMETER_LOCAL
R loc            2.0
*PART
plate
         1         1         1
*MAT_ELASTIC
         1   7.85E-9    &yield   -&thick
         2   7.85E-9    &twice       0.3
*NODE
       5        &thick             0.0        -&thick
       6             1.0             2.0             3.0
*END
