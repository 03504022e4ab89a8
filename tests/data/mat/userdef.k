*KEYWORD
$ LMC 10: two parameter cards, each value an integer or a real by its text.
*MAT_USER_DEFINED_MATERIAL_MODELS
1,7.8e-9,41,10,5,0,3,4
0,1,0,0,0,0
       1.5         2     3.0e5      1e-3         7                 1e5        -4
1E-2,10
$ Alias spelling with a title; IORTHO 1 reads two more cards; LMCA 3 one card 6.
*MAT_041_050_TITLE
second user material
2,7.8e-9,42,0,5,1,0,0
0,0,0,0,0,3
0.,0,0.,0.,0.,1.,0.,0.
0.,1.,0.,0.,0.,0.,0.,0
1.,2,3
5.,6,7.
*MAT_USER_DEFINED_MATERIAL_MODELS
3,7.8e-9,43,10,5,0,0,0
0,0,0,0,0,0
1.,2.,3.,4.,5.,6.,7.,8.
*MAT_USER_DEFINED_MATERIAL_MODELS
4,7.8e-9,44,200000,5,0,0,0
0,0,0,0,0,0
1.,2.,3.,4.,5.,6.,7.,8.
*MAT_USER_DEFINED_MATERIAL_MODELS
5,7.8e-9,45,0,5,0,0,0
0,0,0,0,0,0
*END
