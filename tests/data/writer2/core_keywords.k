*KEYWORD
*DEFINE_FUNCTION
         3 third function
f(a,b)=a+b
*DEFINE_FUNCTION_TABULATED
         7 tabulated
g(t)
                 0.0                 1.0
                 1.0                 2.0
*DEFINE_FUNCTION
         1 first function
h(x)=2*x
*DEFINE_NURBS_CURVE
        10         3         2         0         0
       0.0       0.0       0.0       1.0       1.0       1.0
                 0.0                 0.0                 0.0                 1.0
                 1.0                 1.0                 0.0                 1.0
                 2.0                 0.0                 0.0                 1.0
*DEFINE_NURBS_CURVE
        11         2         1         0         0
       0.0       0.0       1.0       1.0
                 0.0                 0.0                 0.0                 1.0
                 1.0                 0.0                 0.0                 1.0
*DEFINE_ALEBAG_INFLATOR
         1        10        11        12         2         1
        13     0.028       1.0       0.0       0.0
        14     0.032       2.0       0.0       0.0
       100         1       0.5
*DEFINE_ALEBAG_INFLATOR
         2        10        11        12         1         0
        13     0.028       1.0       0.0       0.0
*DEFINE_ALEBAG_INFLATOR_TITLE
inflator with a title
         3        10        11        12         0         1
       101         2      0.25
*LOAD_SSA
    1500.0    1000.0         1     -10.0       0.0         5         6
       1.0       2.0       3.0       4.0       1.4       0.0       0.0       0.0
         1         2
       5.0       6.0       7.0       8.0       1.3       0.0       0.0       0.0
         3         4
*DEFORMABLE_TO_RIGID
         1         2      PART
         3         4      PSET
*DEFORMABLE_TO_RIGID_AUTOMATIC
         1         0       0.1       0.0       0.0         0         0         0
         0         0         0       0.0         2         0         0
         3         4      PART
         5         6      PART
*END
