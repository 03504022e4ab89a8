*KEYWORD
$ Without _ID the ID card takes its defaults: each line is one interface.
*INTERFACE_COMPONENT_NODE
         1
         2         4
*INTERFACE_LINKING_NODE_SET_ID
        91linktitle
        12        13
*INTERFACE_SSI_ID
        92ssititle
        14        15
        16       2.0
*END
