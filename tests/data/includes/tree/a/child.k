*KEYWORD
$ grand.k lies beside this file only: it is not found. top.k lies beside
$ the deck: it is.
*INCLUDE
grand.k
*INCLUDE
top.k
*NODE
      10
*END
