*KEYWORD
$ Plain couplings: no id card in the deck.
*ALE_STRUCTURED_FSI
        11        21         1         0         3
       0.0       0.5       0.2       0.1         1
*ALE_STRUCTURED_FSI
        12        22         0         1         4
       0.1       0.6       0.3      0.05         0
*ALE_STRUCTURED_FSI_ID
         5Side coupling
        13        23         2         0         5
       0.2       0.7       0.4       0.0         1
*END
