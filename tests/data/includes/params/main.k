*KEYWORD
$ Fields name parameters as &name and -&name. The definitions stand after
$ the fields and the include that use them: the first pass registers them
$ before anything else is read.
*NODE
&nel, &t, -&t, 3.0
*DEFINE_CURVE
&pid1, 0, &t, -&big
0.0, &undef
1.0, 2.0
*INCLUDE
sub_&nm^x.k
*PARAMETER
Inel      12        Rt        1.5       Cnm       steel     Rbig      1.0E3
*PARAMETER_LOCAL
Rt        2.5
*PARAMETER_TYPE
Ipid1     7         PID
*PARAMETER_EXPRESSION
Rexpr     2*t+1
*END
