*KEYWORD
*PART
pièce
         1         1         1
*END
