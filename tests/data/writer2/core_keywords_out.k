$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020
*KEYWORD
*LOAD_SSA
$#      vs        ds      refl        zb     zsurf     fpsid     bpsid
    1500.0    1000.0         1     -10.0       0.0         5         6
$#       a     alpha     gamma    ktheta     kappa        x0        y0        z0
       1.0       2.0       3.0       4.0       1.4       0.0       0.0       0.0
$#     mid     eosid
         1         2
       5.0       6.0       7.0       8.0       1.3       0.0       0.0       0.0
         3         4
*DEFINE_NURBS_CURVE
$#      id         n         k      type       wfl
        10         3         2         0         0
$#      u1        u2        u3        u4        u5        u6        u7        u8
       0.0       0.0       0.0       1.0       1.0       1.0
                 0.0                 0.0                 0.0                 1.0
                 1.0                 1.0                 0.0                 1.0
                 2.0                 0.0                 0.0                 1.0
*DEFINE_NURBS_CURVE
$#      id         n         k      type       wfl
        11         2         1         0         0
$#      u1        u2        u3        u4        u5        u6        u7        u8
       0.0       0.0       1.0       1.0
                 0.0                 0.0                 0.0                 1.0
                 1.0                 0.0                 0.0                 1.0
*DEFINE_ALEBAG_INFLATOR
$#      id     lcvel       lct     lcidm      ngas     norif     lcidt
         1        10        11        12         2         1
$#  lcmass        mw       cp0       cp1       cp2
        13     0.028       1.0       0.0       0.0
        14     0.032       2.0       0.0       0.0
       100         1       0.5
*DEFINE_ALEBAG_INFLATOR
$#      id     lcvel       lct     lcidm      ngas     norif     lcidt
         2        10        11        12         1         0
$#  lcmass        mw       cp0       cp1       cp2
        13     0.028       1.0       0.0       0.0
*DEFINE_ALEBAG_INFLATOR_TITLE
inflator with a title
$#      id     lcvel       lct     lcidm      ngas     norif     lcidt
         3        10        11        12         0         1
$#  nodeid     vecid   orifare
       101         2      0.25
*DEFINE_FUNCTION_TABULATED
$#     fid                                                               heading
         7tabulated
$#                                                                      function
g(t)
$#                a1                  o1
                 0.0                 1.0
                 1.0                 2.0
*DEFINE_FUNCTION
$#     fid                                                               heading
         1first function
$#                                                                      function
h(x)=2*x
*DEFINE_FUNCTION
$#     fid                                                               heading
         3third function
$#                                                                      function
f(a,b)=a+b
*DEFORMABLE_TO_RIGID
$#     pid       mrb     ptype
         1         2PART
*DEFORMABLE_TO_RIGID
$#     pid       mrb     ptype
         3         4PSET
*DEFORMABLE_TO_RIGID_AUTOMATIC
$#   swset      code     time1     time2     time3     entno     relsw    paired
         1         0       0.1       0.0       0.0         0         0         0
$#    nrbf      ncsf       rwf     dtmax       d2r       r2d    offset
         0         0         0       0.0         2         0         0
$#     pid       lrb     ptype
         3         4PART
         5         6PART
*END
