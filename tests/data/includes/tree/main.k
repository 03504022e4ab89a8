*KEYWORD
$ Include names are looked up beside the deck and in the *INCLUDE_PATH
$ folders read so far, at any depth; never beside the including file.
*INCLUDE
beside.k
*INCLUDE
a/child.k
*INCLUDE
inlib.k
*NODE
       1
*INCLUDE_PATH
lib
*END
