*KEYWORD
*PART
included part
         4         1         1
*END
