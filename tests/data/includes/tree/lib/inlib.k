*KEYWORD
$ Found through the deck's path; its own path leads to deep.k.
*INCLUDE_PATH
lib2
*INCLUDE
deep.k
*NODE
       3
*END
